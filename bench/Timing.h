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

// Runs work(i) for i = 0 … runs-1 after a few untimed runs that warm the caches.
inline Timing timeRuns(int runs, const std::function<void(int)> &work)
{
    for (int i = 0; i < std::min(runs, 5); ++i)
        work(runs + i);
    Timing t;
    t.ms.reserve(runs);
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        work(i);
        t.ms << double(clock.nsecsElapsed()) / 1e6;
    }
    return t;
}

// Resident and peak resident memory of this process in MB, from /proc/self/status.
double residentMegabytes(bool peak = false);
