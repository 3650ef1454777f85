// Times the stored document format and the RTF writer and reader on a
// chapter of about 50 pages with 20 tables and 10 pictures (half of them
// chart snapshots), then on the same chapter with only its charts, only its
// bitmaps and no pictures. Prints sizes and the median of several runs of
// each, as elapsed time and as processor time of all threads.
// With an argument, also writes the chapter's RTF to that file.

#include "documentcodec.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include "../tests/writing/richtextsamples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Medians of several runs of work: the time it took, and the processor time
// all the program's threads spent on it (on a busy machine the first grows
// with the load, the second much less).
struct Times {
    double wall = 0, processor = 0;
};

double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Times medianMs(const std::function<void()> &work, int runs = 7)
{
    std::vector<double> wall, processor;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double start = processorMs();
        work();
        processor.push_back(processorMs() - start);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(processor.begin(), processor.end());
    return {wall[wall.size() / 2], processor[processor.size() / 2]};
}

void measure(const QTextDocument &chapter, const char *argument)
{
    QByteArray stored;
    const Times encode = medianMs([&] { stored = DocumentCodec::Encode(chapter); });
    const Times decode = medianMs([&] {
        QTextDocument copy;
        DocumentCodec::Decode(stored, &copy);
    });
    QByteArray rtf;
    const Times write = medianMs([&] { rtf = WriteRtf(chapter); });
    const Times read = medianMs([&] {
        QTextDocument copy;
        QTextCursor cursor(&copy);
        ReadRtf(rtf, cursor);
    });
    std::printf("stored format: %lld bytes; encode %.1f ms (processor %.1f), decode %.1f ms (processor %.1f)\n",
                static_cast<long long>(stored.size()), encode.wall, encode.processor, decode.wall,
                decode.processor);
    std::printf("RTF: %lld bytes; write %.1f ms (processor %.1f), read %.1f ms (processor %.1f)\n",
                static_cast<long long>(rtf.size()), write.wall, write.processor, read.wall, read.processor);
    if (argument) {
        QFile out(QString::fromLocal8Bit(argument));
        if (out.open(QIODevice::WriteOnly))
            out.write(rtf);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    struct Variant {
        int pictures;
        int kinds;
        const char *label;
    };
    const Variant variants[] = {{10, Samples::BothKinds, "5 bitmaps and 5 charts"},
                                {10, Samples::Charts, "5 charts"},
                                {10, Samples::Bitmaps, "5 bitmaps"},
                                {0, Samples::BothKinds, "no pictures"}};
    for (const Variant &variant : variants) {
        QTextDocument chapter;
        Samples::longChapter(&chapter, 50, 20, variant.pictures, variant.kinds);
        chapter.setPageSize(QSizeF(794, 1123));
        std::printf("chapter: %d characters, %d blocks, %d pages (A4 layout), 20 tables, %s\n",
                    chapter.characterCount(), chapter.blockCount(), chapter.pageCount(), variant.label);
        measure(chapter, variant.kinds == Samples::BothKinds && variant.pictures && argc > 1 ? argv[1] : nullptr);
    }
    return 0;
}
