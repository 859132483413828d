#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>

// Times of one statement over many runs, in milliseconds.
struct Timing
{
    QList<double> ms;

    double percentile(double p) const
    {
        if (ms.isEmpty())
            return 0;
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // Nearest rank: the smallest time that at least p percent of the runs did not exceed.
        const qsizetype rank = qsizetype(std::ceil(p / 100.0 * double(sorted.size())));
        return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
    }
};

// Runs desk(i) for i = 0 … runs-1 and naive(k) for k = 0 … naiveRuns-1, the naive runs spread among
// the desk's so that both meet the same conditions (a server still warming up, another process's
// load), after untimed runs on both. Each takes its keys in the same turn from its own count.
inline std::pair<Timing, Timing> timeSideBySide(int runs, int naiveRuns, const std::function<void(int)> &desk,
                                                const std::function<void(int)> &naive)
{
    for (int i = 0; i < std::min(runs, 20); ++i)
        desk(runs + i);
    for (int i = 0; i < std::min(naiveRuns, 3); ++i)
        naive(runs + i);
    Timing d, n;
    QElapsedTimer clock;
    const int every = naiveRuns > 0 ? std::max(1, runs / naiveRuns) : 0;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        desk(i);
        d.ms << double(clock.nsecsElapsed()) / 1e6;
        if (every && i % every == 0 && n.ms.size() < naiveRuns) {
            clock.start();
            naive(int(n.ms.size()));
            n.ms << double(clock.nsecsElapsed()) / 1e6;
        }
    }
    return {d, n};
}

// Resident and peak resident memory of this process in MB, from /proc/self/status.
double residentMegabytes(bool peak = false);
