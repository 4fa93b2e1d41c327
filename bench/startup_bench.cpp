// Start-up time: from the start of a new process to the end of the main window's first paint,
// the demo's way (the emulated mouse, the skin, config.ini and Macro.dat in a scratch folder, the
// full start-up sequence with its download). Runs itself as the child, RUNS times.
//   startup_bench [RUNS]      (20 by default; the display is $QT_QPA_PLATFORM, offscreen if unset;
//                              the language as the program chooses it: KORVANE_LANGUAGE=zh or en)
#include <time.h>

#include <QApplication>
#include <QProcess>

#include "app/life/emulated_platform.h"
#include "app/life/cqov_gmouse_app.h"
#include "app/life/program_language.h"
#include "app/life/start_up.h"
#include "bench_setup.h"
#include "device/emulated_mouse.h"
#include "device/worker_threads.h"

using namespace korvane;

namespace {

// CLOCK_MONOTONIC is the same clock in the parent and the child.
long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The processor time the process has used so far, all its threads.
long long ProcessCpuNanoseconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return used.tv_sec * 1'000'000'000LL + used.tv_nsec;
}

// Prints the time when the window's first paint is done and the processor time used until then,
// then closes the program.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_) return false;
    done_ = true;
    target->event(event);
    std::printf("%lld %lld\n", MonotonicNanoseconds(), ProcessCpuNanoseconds());
    std::fflush(stdout);
    QMetaObject::invokeMethod(this, [] { Shutdown(); }, Qt::QueuedConnection);
    return true;
  }

 private:
  bool done_ = false;
};

int Child(int argc, char** argv, const std::filesystem::path& folder) {
  CQOV_GMouseApp theApp(QStringLiteral("korvane-startup-bench-%1").arg(getpid()),
                        QStringLiteral("org.korvane.StartupBench.p%1").arg(getpid()));
  QApplication application(argc, argv);
  SetAppDirectory(folder);
  // As the program does: the language's skin and catalogue (on a Chinese desktop, after the check
  // that a font draws the Chinese skin).
  SetUpLanguage();
  EmulatedPlatform platform;
  PlatformServices services = platform.Services();
  FirstPaint firstPaint;
  theApp.InitInstance(services, [&](CQOV_GMouseDlg& window) { window.installEventFilter(&firstPaint); });
  theApp.driver.workers.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::string(argv[1]) == "--child") return Child(argc, argv, argv[2]);

  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::filesystem::path folder = ScratchFolder();
  std::error_code error;
  std::filesystem::create_directory_symlink(KORVANE_SKIN_DIR, folder / "skins", error);
  std::filesystem::copy_file(SHIPPED_CONFIG, folder / "config.ini", error);
  std::filesystem::copy_file(DEFAULT_MACROS, folder / "Macro.dat", error);

  std::vector<double> times, cpu;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = MonotonicNanoseconds();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromStdString(folder.string())});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
      std::fprintf(stderr, "startup_bench: the child did not finish\n");
      return 1;
    }
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    const long long painted = figures.value(0).toLongLong();
    if (painted == 0 || figures.size() != 2) {
      std::fprintf(stderr, "startup_bench: the window was never painted\n");
      return 1;
    }
    times.push_back((painted - start) / 1e6);
    cpu.push_back(figures[1].toLongLong() / 1e6);
  }
  std::filesystem::remove_all(folder, error);
  std::printf("process start to the end of the first paint, %d runs (%s): p50 %.1f ms, p90 %.1f ms, min %.1f ms\n",
              runs, qgetenv("QT_QPA_PLATFORM").constData(), Percentile(times, 50), Percentile(times, 90),
              Percentile(times, 0));
  // Far more time than processor time means the machine was busy with something else: the figure
  // above is then the machine's load, not the program's start-up.
  std::printf("processor time of the child until then (all threads): p50 %.1f ms, p90 %.1f ms\n", Percentile(cpu, 50),
              Percentile(cpu, 90));
  return 0;
}
