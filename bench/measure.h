#pragma once

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <vector>

using Clock = std::chrono::steady_clock;

// The middle of the figures of several rounds: one slow or one lucky round does not move it.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A figure in kilobytes of the process's memory from the kernel's account (a field of
// /proc/self/status such as "VmHWM:"); -1 where there is none.
inline long statusKilobytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// The process's peak resident memory so far.
inline long peakMemoryKilobytes() { return statusKilobytes("VmHWM:"); }

// The process's resident memory now.
inline long residentKilobytes() { return statusKilobytes("VmRSS:"); }
