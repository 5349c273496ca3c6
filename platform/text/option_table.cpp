/*
 * Turns one option table into what getopt_long reads and what the help prints. Entries with no
 * name reach only the help, and entries with no help text reach only the parser. In the help each
 * label is made first, since its length decides where the text beside it starts.
 */
#include "platform/text/option_table.h"

#include <string_view>

namespace dos {

std::vector<option> getopt_table(std::span<const option_spec> table) {
    std::vector<option> out;
    for (const option_spec& o : table)
        if (o.name)
            out.push_back({o.name, o.arg ? required_argument : no_argument, nullptr, o.code});
    out.push_back({nullptr, 0, nullptr, 0});
    return out;
}

std::string short_options(std::span<const option_spec> table, const char* prefix) {
    std::string out = prefix;
    for (const option_spec& o : table) {
        // Only codes 1 to 127 serve as letters; an option with any other code has just its long
        // form.
        if (!o.name || o.code <= 0 || o.code > 127) continue;
        out += static_cast<char>(o.code);
        if (o.arg) out += ':';
    }
    return out;
}

std::string usage_refusal(std::string_view program, std::string_view why, std::string_view usage) {
    std::string out(program);
    out.append(": ").append(why).append("\n").append(usage);
    return out;
}

namespace {

std::string label_of(const option_spec& o, const help_layout& layout) {
    // An entry with help but no name must carry a label, as the code below appends the name.
    if (o.label) return o.label;
    std::string label;
    if (layout.short_column) {
        if (o.code > 0 && o.code <= 127) {
            label += '-';
            label += static_cast<char>(o.code);
            label += ", ";
        } else {
            label += "    ";
        }
    }
    label += "--";
    label += o.name;
    if (o.arg) {
        label += layout.arg_joint;
        label += o.arg;
    }
    return label;
}

} // namespace

std::string option_help(std::span<const option_spec> table, const help_layout& layout) {
    const std::string indent(layout.column + 2, ' ');
    std::string out;
    for (const option_spec& o : table) {
        if (!o.help) continue; // told of in another option's lines
        const std::string label = label_of(o, layout);
        std::string_view help = o.help;
        out += "  ";
        out += label;
        // With column 20, a label of 8 gets 12 blanks, so its help starts after 22 characters,
        // just where indent puts the further lines. A label of exactly 20 counts as too long,
        // since no blank would be added here.
        if (label.size() < layout.column) {
            out.append(layout.column - label.size(), ' ');
        } else if (layout.long_label_alone) {
            out += layout.line_end;
            out += indent;
        } else {
            out += "  ";
        }
        // Text after the last '\n' still counts as a line, and a final '\n' adds no empty one.
        for (bool first = true; !help.empty(); first = false) {
            const std::size_t end = help.find('\n');
            if (!first) out += indent;
            out += help.substr(0, end);
            out += layout.line_end;
            help.remove_prefix(end == help.npos ? help.size() : end + 1);
        }
    }
    return out;
}

} // namespace dos
