// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A day in a classroom: many tests in a row in one process, each started, every cell shown, every
// question answered, the result asked for and the screen cleared. Records, per test, the time spent in
// the handlers of those clicks, the time the window then takes to lay out and paint, and the resident
// memory after it; checks every score against the keys so that the run proves the handlers did the work.
//
// Usage: bench_daylong [TESTS [CSV]]   (default 1000, at least 120 tests; CSV gets one row per test)
// Prints the figures as key=value lines.

#include "bench/Driver.h"

#include <QApplication>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// CPU time of this thread: unlike the wall clock, it does not count the time other programs on a shared
// machine take the processor away.
double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    if (statm) std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the heap holds in use: tells growth of live data from growth of the heap's free space.
long HeapInUseKb() { return long(mallinfo2().uordblks / 1024); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Tests first..last, numbered from 1.
double WindowMedian(const std::vector<double>& perTest, int first, int last) {
    return Median(std::vector<double>(perTest.begin() + (first - 1), perTest.begin() + last));
}

}  // namespace

int main(int argc, char* argv[]) {
    const int tests = argc > 1 ? std::atoi(argv[1]) : 1000;
    const char* csvPath = argc > 2 ? argv[2] : nullptr;
    if (tests < 120) {
        std::fprintf(stderr, "bench_daylong: at least 120 tests\n");
        return 2;
    }
    int qtArgc = 1;
    vcl::TApplication application(qtArgc, argv);
    const bench::MainWindow window = bench::OpenMainWindow();
    TBForm1& f = *window;
    vcl::TButton* variants[] = {f.Button1, f.Button2, f.Button3};

    std::vector<double> handlerUs, handlerCpuUs, settleUs;
    std::vector<long> rssKb, heapKb;
    // The samples are this program's own heap: grown as the day goes, they would add to the heap they
    // measure (five vectors doubling, 20 KiB after test 512 of a day of 1,000).
    for (std::vector<double>* v : {&handlerUs, &handlerCpuUs, &settleUs}) v->reserve(size_t(tests));
    rssKb.reserve(size_t(tests));
    heapKb.reserve(size_t(tests));
    FILE* csv = csvPath ? std::fopen(csvPath, "w") : nullptr;
    if (csv) std::fprintf(csv, "test,handlers_us,handlers_cpu_us,layout_paint_us,rss_kb,heap_in_use_kb\n");

    for (int t = 1; t <= tests; ++t) {
        int expected = 0;
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuUs();
        bench::Click(variants[(t - 1) % 3]);
        for (int n = 1; n <= testdata::QuestionCount; ++n) {
            bench::Click(f.P(n));
            const int k = bench::OptionFor(t, n);
            bench::Click(f.RadioButton(k));
            if (testdata::AnswerKeys->Strings(n - 1) == vcl::IntToStr(k)) ++expected;
        }
        bench::Click(f.Button4);
        const int scored = testdata::CorrectCount;
        const bool resultShown = f.Lab2->isVisible() && f.Lab3->isVisible();
        bench::Click(f.Button5);
        const Clock::time_point handled = Clock::now();
        const double cpuHandled = ThreadCpuUs();
        QApplication::processEvents();
        const Clock::time_point settled = Clock::now();

        if (scored != expected || !resultShown || f.Panel2->isVisible()) {
            std::fprintf(stderr, "bench_daylong: test %d went wrong (score %d, expected %d)\n", t, scored, expected);
            return 1;
        }
        handlerUs.push_back(Microseconds(handled - start));
        handlerCpuUs.push_back(cpuHandled - cpuStart);
        settleUs.push_back(Microseconds(settled - handled));
        rssKb.push_back(ResidentKb());
        heapKb.push_back(HeapInUseKb());
        if (csv)
            std::fprintf(csv, "%d,%.1f,%.1f,%.1f,%ld,%ld\n", t, handlerUs.back(), handlerCpuUs.back(), settleUs.back(),
                         rssKb.back(), heapKb.back());
    }
    if (csv) std::fclose(csv);

    // Windows of 50 tests de-noise the times: from the tenth test on, and the last fifty. The verdict
    // goes by CPU time; the wall-clock figures are printed beside it.
    const int w = 50;
    std::printf("tests=%d\n", tests);
    std::printf("handlers_us_first=%.1f\n", handlerUs.front());
    std::printf("handlers_us_median_early=%.1f\n", WindowMedian(handlerUs, 10, 10 + w - 1));
    std::printf("handlers_us_median_late=%.1f\n", WindowMedian(handlerUs, tests - w + 1, tests));
    const double early = WindowMedian(handlerCpuUs, 10, 10 + w - 1);
    const double late = WindowMedian(handlerCpuUs, tests - w + 1, tests);
    std::printf("handlers_cpu_us_median_early=%.1f\n", early);
    std::printf("handlers_cpu_us_median_late=%.1f\n", late);
    std::printf("handlers_cpu_ratio=%.4f\n", late / early);
    std::printf("layout_paint_us_median=%.1f\n", Median(settleUs));
    // Memory after the 10th test, half-way and after the last: a process whose memory levels off grows
    // from the first to the second and not from the second to the third; a leak grows in both halves,
    // and shows in the heap in use (live allocations) as well as in the resident pages.
    const size_t half = size_t(tests / 2) - 1;
    std::printf("rss_kb_after_10=%ld\n", rssKb[9]);
    std::printf("rss_kb_after_half=%ld\n", rssKb[half]);
    std::printf("rss_kb_after_last=%ld\n", rssKb.back());
    std::printf("rss_ratio=%.4f\n", double(rssKb.back()) / double(rssKb[9]));
    std::printf("rss_ratio_second_half=%.4f\n", double(rssKb.back()) / double(rssKb[half]));
    std::printf("heap_in_use_kb_after_10=%ld\n", heapKb[9]);
    std::printf("heap_in_use_kb_after_half=%ld\n", heapKb[half]);
    std::printf("heap_in_use_kb_after_last=%ld\n", heapKb.back());
    std::printf("heap_in_use_kb_most_second_half=%ld\n", *std::max_element(heapKb.begin() + long(half), heapKb.end()));
    // With a screen reader listening the heap in use swings by some 60 KiB from one test to the next:
    // medians of 100 tests, centred on the half-way test and the last 100,
    // tell growth from that swing, and one every tenth of the day shows whether it rose once or keeps
    // rising.
    std::vector<double> heapDouble(heapKb.begin(), heapKb.end());
    const int m = 100;
    std::printf("heap_in_use_kb_median_half=%.0f\n",
                WindowMedian(heapDouble, tests / 2 - m / 2 + 1, tests / 2 + m / 2));
    std::printf("heap_in_use_kb_median_last=%.0f\n", WindowMedian(heapDouble, tests - m + 1, tests));
    std::string tenths;
    for (int k = 1; k <= 10; ++k) {
        const int last = tests * k / 10;
        if (k > 1) tenths += ',';
        tenths += std::to_string(long(WindowMedian(heapDouble, std::max(1, last - m + 1), last)));
    }
    std::printf("heap_in_use_kb_medians_by_tenth=%s\n", tenths.c_str());
    return 0;
}
