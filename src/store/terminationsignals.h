#pragma once
// TerminationSignals: how the program ends when the system asks it to.
//
// Window mode: SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal)
// run a handler on the event loop, through a pipe written by the signal
// handler; the program then ends without questions, keeping unsaved work
// for the next start.
//
// Batch modes: SIGPIPE is ignored, so that writing into a closed pipe is a
// write error and the program ends normally, removing its working copies;
// SIGTERM, SIGHUP and SIGINT delete the working files registered with
// registerBatchFile and end the process at once with 128 + the signal.

#include <QString>
#include <functional>

class QObject;

namespace TerminationSignals {

// Runs handler (once) on context's thread when SIGTERM or SIGHUP arrives.
// Call once, with the event loop's application object existing.
void onTerminate(QObject *context, std::function<void()> handler);

void installBatchCleanup();
// A file deleted when a batch mode is ended by a signal (at most 16).
void registerBatchFile(const QString &path);

} // namespace TerminationSignals
