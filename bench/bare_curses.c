/* The floor of tindral's start: a bare curses program that does what tindral's start shows
 * and nothing else. It starts curses on the terminal, draws the title block and the menu
 * line in the same colours, and waits for a key. */
#include <curses.h>
#include <locale.h>

static void field(int y, const char* text) {
    attrset(COLOR_PAIR(2));
    mvaddstr(y, 5, text);
    attrset(COLOR_PAIR(1));
}

int main(void) {
    setlocale(LC_CTYPE, "");
    if (!newterm(NULL, stdout, stdin)) return 1;
    cbreak();
    noecho();
    nonl();
    start_color();
    init_pair(1, COLOR_CYAN, COLOR_BLUE);
    init_pair(2, COLOR_BLUE, COLOR_CYAN);
    bkgdset(' ' | COLOR_PAIR(1));
    erase();
    field(0, "              Tindral Word DataBase  *  Version 8.0               ");
    field(1, "         A browser of one-syllable words by their sounds          ");
    field(2, " Pick Assonances, Rimes or Suffixes and type a key, such as eel,  ");
    field(3, "  to see its words, and random sets of the same size to compare   ");
    mvaddstr(5, 17, "Assonances, Rimes, Suffixes, [Q]uit? ");
    refresh();
    getch();
    endwin();
    return 0;
}
