#include "reminders/gword.h"

std::shared_ptr<GWORD> Outil_Word;

void Cree_Outil_Word()
{
    Outil_Word = std::make_shared<GWORD>();
}
