#pragma once
// What the benchmarks that show windows share: their main (the offscreen platform unless another
// is asked for, and a settings folder of their own, so that the machine's settings stay out of
// the figures) and the redraw of a view as after an edit.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/view/SoundView.h"

namespace velar {

/// Each iteration draws the whole view from a new image of its wave area, as after an edit.
inline void RedrawEveryIteration(benchmark::State& state, CSoundView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.InvalidateView();
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

/// prepare runs once the settings folder is set (before the application), finish after the
/// benchmarks (while the application still exists).
inline int RunWindowBenchmarks(int argc, char** argv, const std::string& homeName, const std::function<void()>& prepare = {},
                               const std::function<void()>& finish = {})
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = (std::filesystem::temp_directory_path() / homeName).string();
    std::filesystem::create_directories(home);
    setenv("VELAR_STUDIO_HOME", home.c_str(), 1);
    if (prepare) prepare();
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish) finish();
    return 0;
}

} // namespace velar
