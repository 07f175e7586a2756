// The pages that only show texts and report their buttons. Each function answers what the step handler should answer.
#pragma once

#include "wizard/page.h"

namespace vemsetup {

// Its buttons are exit and forward.
int ShowWelcomePage(Slide direction, const std::string& text);

// Its buttons are back, exit and, for accepting, forward.
int ShowAgreementPage(Slide direction, const std::string& heading, const std::string& agreement);

// "Finish" is forward when the check box is checked, and exit otherwise. An empty `choice` hides the box.
int ShowFinishPage(Slide direction, const std::string& text, const std::string& choice, bool checked);

} // namespace vemsetup
