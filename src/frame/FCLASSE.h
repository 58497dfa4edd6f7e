#pragma once
// The sort dialog: orders a list on the column of the list context,
// ascending or descending, alone or after the list's present order
// ("Affiner le classement"). The list is refreshed only when the order
// changed.
#include "platform/forms/forms.h"

class FCLASSE : public forms::Form {
public:
    FCLASSE();

    forms::Ctl<forms::Label> FND_LabelClasser {this, "FND_LabelClasser"};
    forms::Ctl<forms::PictureBox> Picture1 {this, "Picture1"};
    forms::CtlArray<forms::OptionButton> FND3_OPTClasser {this, "FND3_OPTClasser"};
    forms::Ctl<forms::CheckBox> CHK_TYPTRI {this, "CHK_TYPTRI"};
    forms::Ctl<forms::PictureBox> Picture2 {this, "Picture2"};
    forms::Ctl<forms::CommandButton> Cmd_GoClasser {this, "Cmd_GoClasser"};
    forms::Ctl<forms::CommandButton> Cmd_FinClasser {this, "Cmd_FinClasser"};

    void Cmd_GoClasser_Click();
    void Cmd_FinClasser_Click();
    void FND3_OPTClasser_KeyDown(int Index, int& KeyCode, int Shift);
    void Cmd_GoClasser_GotFocus();
    void Cmd_GoClasser_LostFocus();

protected:
    void Form_Load() override;
};
