#pragma once
// The Word automation wrapper class. Creating an instance starts nothing: no
// Word application is started until a method asks for one.
#include <memory>

class GWORD {
public:
    GWORD() = default;
    GWORD(const GWORD&) = delete;
    GWORD& operator=(const GWORD&) = delete;
    ~GWORD() = default;
};

// The one shared instance, created by the main window's start-up (through
// Cree_Outil_Word, which the program gives it) and kept until the program
// ends.
extern std::shared_ptr<GWORD> Outil_Word;
void Cree_Outil_Word();
