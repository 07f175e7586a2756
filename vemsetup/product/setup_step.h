// The product's step handler: the order of the pages, their texts and sounds, and its own share of the installation.
#pragma once

#include "wizard/wizard.h"

namespace vemsetup {

// See StepHandler.
int SetupStep(int step, Entering entering, Button button);

} // namespace vemsetup
