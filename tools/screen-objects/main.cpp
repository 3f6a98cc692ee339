// Prints the screens' object list that docs/scenarios.md shows, made from the screen tables;
// with --update FILE it replaces the list in FILE.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scenes/ScreenTables.h"

int main(int argc, char** argv) {
    const std::string list = scenes::ScreenObjectList();
    if (argc == 1) {
        std::cout << list;
        return 0;
    }
    if (argc != 3 || std::string(argv[1]) != "--update") {
        std::cerr << "usage: screen-objects [--update FILE]\n";
        return 2;
    }
    const std::string file = argv[2];
    std::ifstream in(file);
    if (!in) {
        std::cerr << "screen-objects: cannot read " << file << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const size_t begin = doc.find(scenes::kScreenListBegin);
    const std::string end = scenes::kScreenListEnd;
    const size_t stop = begin == std::string::npos ? begin : doc.find(end, begin);
    if (stop == std::string::npos) {
        std::cerr << "screen-objects: " << file << " has no generated list to replace\n";
        return 1;
    }
    doc.replace(begin, stop + end.size() + 1 - begin, list);
    // Written beside the file first, so a failed write leaves the docs whole.
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << doc;
        if (!out.flush()) {
            std::cerr << "screen-objects: cannot write " << temp << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::cerr << "screen-objects: cannot replace " << file << "\n";
        return 1;
    }
    return 0;
}
