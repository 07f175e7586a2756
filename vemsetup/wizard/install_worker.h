// The thread that does everything which changes the machine. It offers each phase to the step handler before doing the
// engine's own work, and reports only by posting to the main window.
#pragma once

namespace vemsetup {

// Starts the thread; the progress page must be active. False when Windows refuses.
bool start_install_worker();

bool install_worker_is_running();

// Asks a running worker to abort, and returns when there is none.
void end_install_worker();

} // namespace vemsetup
