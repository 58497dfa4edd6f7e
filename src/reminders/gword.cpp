#include "reminders/gword.h"

std::shared_ptr<GWORD> Outil_Word;
