// manpage: writes the manual page zombie-clinic(6), made from the command line's own
// option table, so that --help and the page never disagree.
//
//   manpage FILE

#include <cstdio>
#include <fstream>

#include "app/AppOptions.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: manpage FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << App::ManPageText();
    out.close();
    if (!out) {
        std::fprintf(stderr, "manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
