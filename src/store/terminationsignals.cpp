/*
 * Turns SIGTERM and SIGHUP into a call of a handler on the Qt event loop, through a pipe watched
 * by a socket notifier. In batch mode, installBatchCleanup instead makes those signals and SIGINT
 * delete the registered working files and exit. registerBatchFile copies each path into fixed
 * buffers beforehand, so the signal handler needs only unlink and _exit.
 */
#include "terminationsignals.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace TerminationSignals {

namespace {

int g_pipe[2] = {-1, -1};

void writeToPipe(int signal)
{
    const char byte = char(signal);
    // Nothing can be done about a full pipe: one byte is enough.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

// Paths of the batch mode's working files, kept as plain bytes so that the
// signal handler needs nothing but unlink.
constexpr int kMaxFiles = 16;
constexpr int kMaxPath = 4096;
char g_files[kMaxFiles][kMaxPath];
volatile sig_atomic_t g_fileCount = 0;

// Exits with 128 plus the signal number, e.g. 143 for SIGTERM (15).
void removeBatchFiles(int signal)
{
    for (int i = 0; i < g_fileCount; ++i)
        ::unlink(g_files[i]);
    ::_exit(128 + signal);
}

} // namespace

void onTerminate(QObject *context, std::function<void()> handler)
{
    // A second call, or a failing pipe2, installs nothing. O_NONBLOCK lets the reader's drain loop
    // stop at an empty pipe instead of blocking.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, handler] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) {
        }
        // Disabled after the first wake-up, so the handler runs at most once.
        notifier->setEnabled(false);
        handler();
    });
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void installBatchCleanup()
{
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removeBatchFiles;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void registerBatchFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // A 17th path, or one of 4096 bytes or more, is silently not registered.
    if (g_fileCount >= kMaxFiles || native.size() >= kMaxPath)
        return;
    // The +1 copies the terminating zero that unlink needs.
    std::memcpy(g_files[g_fileCount], native.constData(), size_t(native.size()) + 1);
    // Raised only after the copy, so the handler never reads a half-written path.
    g_fileCount = g_fileCount + 1;
}

} // namespace TerminationSignals
