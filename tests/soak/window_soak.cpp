// window_soak: the main window under a long run of random but reproducible
// use, to find crashes, hangs, sanitizer reports and memory that grows.
//
//   window_soak [--seconds N] [--seed S] [--warmup W] [--max-growth P] [--undo-budget MB] [--verbose]
//
// It opens the real window (TForm1, dialogs answered from a script so that
// nothing blocks), switches "Animate" on and then, until N seconds have
// passed (default 60), sends one gesture after another, chosen by a
// generator seeded with S (default 1): drags of frame corners, centres and
// empty places with each mouse button and modifier, nudge keys, "Add",
// "Delete", "Change base"/"Change back", zoom and frame size, brightness,
// every check box, method, weight, edit mode and display style, the
// up-downs, colours, undo and redo, "Open..." and "Save as..." of set-ups,
// "Load image" and "Save image", "Save animation" (three pictures), all in a
// temporary folder that is removed at the end. Between gestures the
// animation runs for a few milliseconds.
//
// It fails (exit 1) when a single gesture is not answered within 30 s, when
// the window does not answer a queued call at the end, or when the resident
// memory at the end of the run is more than P % (default 10) above the
// highest resident memory of the warm-up (the first W seconds, default a
// fifth of the run, at least 10 s): after the warm-up every cache, the
// driver's buffers and the undo history's early steps are in place, so what
// grows further is a leak. Resident memory is read once a second, after
// the C library has returned its free pages. A sanitizer report ends the
// process with its own non-zero status. The last line sums up the run:
// gestures, seconds, memory.
//
// The undo history is the one store that grows by design: it keeps steps up
// to its budget (64 MB) and only then drops the oldest. A run of a few
// minutes stays far below that; an hour's run reaches it after about a
// quarter of an hour, which would read as growth after any shorter warm-up.
// --undo-budget lowers the budget so that the history is full within the
// warm-up; the reports give the history's size beside the resident memory.
// --verbose prints each gesture with its time, to follow a failing seed.
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "document/UndoHistory.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    double seconds = 60;
    unsigned seed = 1;
    double warmup = -1; // default: a fifth of the run, at least 10 s
    double maxGrowthPercent = 10;
    double undoBudgetMB = -1; // default: the program's own
    bool verbose = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        const double value = std::strtod(argv[++i], &end);
        if (*end != '\0' || !(value >= 0))
            return false;
        if (arg == "--seconds")
            options.seconds = value;
        else if (arg == "--seed")
            options.seed = unsigned(value);
        else if (arg == "--warmup")
            options.warmup = value;
        else if (arg == "--max-growth")
            options.maxGrowthPercent = value;
        else if (arg == "--undo-budget")
            options.undoBudgetMB = value;
        else
            return false;
    }
    if (options.warmup < 0)
        options.warmup = std::max(10.0, options.seconds / 5);
    return options.warmup < options.seconds;
}

// Resident memory of this process in MB, from /proc/self/statm, after the
// C library has handed its free heap pages back: what it keeps from a
// one-off peak (a video encoder's buffers, a large picture) is not a leak.
double ResidentMB()
{
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Soak {
public:
    Soak(TForm1& form, ScriptedDialogs& dialogs, const QString& folder, unsigned seed)
        : form_(form), dialogs_(dialogs), folder_(folder), rng_(seed)
    {
        Add(12, "drag a frame", [this] { DragFrame(); });
        Add(4, "drag anywhere", [this] { DragAnywhere(); });
        Add(4, "nudge key", [this] { NudgeKey(); });
        Add(3, "add", [this] { form_.ui.butcopy->click(); });
        Add(3, "delete", [this] { form_.ui.butdel->click(); });
        Add(4, "undo", [this] { form_.ui.Undo1->trigger(); });
        Add(3, "redo", [this] { form_.ui.Redo1->trigger(); });
        Add(3, "button", [this] { ClickAButton(); });
        Add(3, "check box", [this] { ToggleACheckBox(); });
        Add(3, "radio", [this] { ChooseARadio(); });
        Add(2, "display style", [this] { form_.ui.cbfractstyle->setCurrentIndex(Below(form_.ui.cbfractstyle->count())); });
        Add(3, "up-down", [this] { SetAnUpDown(); });
        Add(1, "brightness", [this] { TypeBrightness(); });
        Add(1, "colour", [this] { PickAColour(); });
        Add(1, "page", [this] { form_.ui.Pagecontrol1->setCurrentIndex(Below(form_.ui.Pagecontrol1->count())); });
        Add(1, "save set-up", [this] { SaveSetup(); });
        Add(1, "open set-up", [this] { OpenSetup(); });
        Add(1, "save image", [this] { SavePicture(); });
        Add(1, "load image", [this] { LoadPicture(); });
        Add(0.2, "save animation", [this] { SaveAnimation(); });
    }

    // One gesture; returns its name.
    const char* Step()
    {
        double pick = std::uniform_real_distribution<double>(0, totalWeight_)(rng_);
        for (const Action& action : actions_) {
            pick -= action.weight;
            if (pick < 0 || &action == &actions_.back()) {
                action.run();
                // Answers a gesture did not take must not leak into the next;
                // what was shown is counted and then dropped, so the lists
                // themselves do not grow for the whole run.
                dialogs_.openAnswers.clear();
                dialogs_.saveAnswers.clear();
                dialogs_.colourAnswers.clear();
                errorsShown_ += int(dialogs_.errors.size());
                for (const QString& e : dialogs_.errors)
                    lastError_ = e;
                dialogs_.errors.clear();
                dialogs_.messages.clear();
                dialogs_.asked.clear();
                dialogs_.unanswered.clear();
                dialogs_.saveFilters.clear();
                dialogs_.colourInitials.clear();
                dialogs_.saveChangesAsked.clear();
                return action.name;
            }
        }
        return "";
    }

    int ErrorsShown() const { return errorsShown_; }
    const QString& LastError() const { return lastError_; }

    // A set-up and a picture to open from the start.
    void Prepare()
    {
        SaveSetup();
        SavePicture();
    }

private:
    struct Action {
        double weight;
        const char* name;
        std::function<void()> run;
    };

    void Add(double weight, const char* name, std::function<void()> run)
    {
        actions_.push_back({weight, name, std::move(run)});
        totalWeight_ += weight;
    }

    int Below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    // Panel fractions (x right, y up, as the model's coordinates) to pixels.
    QPointF PanelPoint(double x, double y) const
    {
        const TGLPanel* panel = form_.ui.GLPanel1;
        return {x * panel->width(), (1.0 - y) * panel->height()};
    }

    void Mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers)
    {
        TGLPanel* panel = form_.ui.GLPanel1;
        QMouseEvent event(type, pos, panel->mapToGlobal(pos), button, held, modifiers);
        QApplication::sendEvent(panel, &event);
    }

    // Press at `from`, a few moves with the animation running between them,
    // release at `to`; button and modifiers as a user combines them.
    void Gesture(QPointF from, QPointF to)
    {
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton,
                                                  Qt::RightButton};
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::AltModifier,
                                                          Qt::ShiftModifier, Qt::ControlModifier};
        const Qt::MouseButton button = buttons[Below(4)];
        const Qt::KeyboardModifiers mods = modifiers[Below(5)];
        Mouse(QEvent::MouseButtonPress, from, button, button, mods);
        const int moves = 1 + Below(6);
        for (int i = 1; i <= moves; ++i) {
            const double t = double(i) / moves;
            Mouse(QEvent::MouseMove, from + (to - from) * t, Qt::NoButton, button, mods);
            QTest::qWait(Below(8));
        }
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
    }

    // From a corner, the middle of a side or the centre of a frame, by a
    // short way mostly, now and then far.
    void DragFrame()
    {
        const Model& m = form_.model;
        const int n = std::max(1, m.nframes);
        const auto& t = m.frames[std::size_t(Below(n))].trans.m;
        static const double along[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.5}, {0.5, 0}, {0, 0.5}};
        const auto& a = along[Below(7)];
        const double x = t[0][2] + a[0] * t[0][0] + a[1] * t[0][1];
        const double y = t[1][2] + a[0] * t[1][0] + a[1] * t[1][1];
        const double reach = Below(8) == 0 ? 0.5 : 0.05;
        // Keep the press on the panel even when a frame has wandered off.
        const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
        Gesture(PanelPoint(clamp(x), clamp(y)),
                PanelPoint(clamp(x + Uniform(-reach, reach)), clamp(y + Uniform(-reach, reach))));
    }

    void DragAnywhere()
    {
        Gesture(PanelPoint(Uniform(0, 1), Uniform(0, 1)), PanelPoint(Uniform(0, 1), Uniform(0, 1)));
    }

    void NudgeKey()
    {
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                       Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Minus, Qt::Key_Equal};
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::AltModifier};
        QTest::keyClick(form_.ui.GLPanel1, keys[Below(8)], modifiers[Below(3)]);
    }

    void ClickAButton()
    {
        QPushButton* const buttons[] = {form_.ui.butrefill, form_.ui.Button4, form_.ui.butbrReset, form_.ui.butdim,
                                        form_.ui.butbright, form_.ui.Button6, form_.ui.Button7, form_.ui.butzoomin,
                                        form_.ui.butzoomout, form_.ui.butsframe, form_.ui.butbframe, form_.ui.Button8,
                                        form_.ui.Button3, form_.ui.Button5, form_.ui.Button1, form_.ui.butSeed};
        buttons[Below(int(std::size(buttons)))]->click();
    }

    void ToggleACheckBox()
    {
        QCheckBox* const boxes[] = {form_.ui.cbanimate, form_.ui.cbCollage, form_.ui.cbshframes,
                                    form_.ui.cbRotate,  form_.ui.cbkeepseed, form_.ui.cbwarpmesh};
        boxes[Below(int(std::size(boxes)))]->click();
        // Mostly animating: that is where a long run spends its redraws.
        if (!form_.ui.cbanimate->isChecked() && Below(3) != 0)
            form_.ui.cbanimate->click();
    }

    void ChooseARadio()
    {
        QRadioButton* const radios[] = {form_.ui.rbmetib,    form_.ui.rbmetrw,     form_.ui.rbeqdens,
                                        form_.ui.rbeqweight, form_.ui.rbeditframes, form_.ui.rbeditpoints};
        radios[Below(int(std::size(radios)))]->click();
    }

    // Values a user would set; the walk's totals stay small so that one
    // redraw stays short under the sanitizers.
    void SetAnUpDown()
    {
        struct Range {
            QSpinBox* box;
            int lo, hi;
        };
        const Range ranges[] = {{form_.ui.udvrotdt, -100, 100}, {form_.ui.udvrot, -100, 100}, {form_.ui.udmesh, 0, 100},
                                {form_.ui.udrseed, 0, 100},     {form_.ui.udtotiter, 0, 5},   {form_.ui.udnpixw, 1, 1000}};
        const Range& r = ranges[Below(int(std::size(ranges)))];
        r.box->setValue(r.lo + Below(r.hi - r.lo + 1));
    }

    void TypeBrightness()
    {
        static const char* const texts[] = {"0.5", "1", "2.5", "0", "1e300", "x", "-3"};
        QLineEdit* edit = form_.ui.eddim;
        edit->setText(QString::fromLatin1(texts[Below(int(std::size(texts)))]));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void PickAColour()
    {
        dialogs_.colourAnswers << QColor::fromHsv(Below(360), Below(256), Below(256));
        QWidget* swatch = form_.findChild<QWidget*>(Below(2) == 0 ? QStringLiteral("frcol")
                                                                  : QStringLiteral("seedcolrect"));
        if (swatch)
            QTest::mouseClick(swatch, Qt::LeftButton);
    }

    // A few names, reused, so the folder stays small however long the run.
    QString Name(const char* stem, int count, const char* suffix)
    {
        return QDir(folder_).filePath(QStringLiteral("%1%2.%3").arg(QLatin1String(stem)).arg(Below(count)).arg(
            QLatin1String(suffix)));
    }

    void SaveSetup()
    {
        const QString name = Name("setup", 4, "txt");
        dialogs_.saveAnswers << name;
        form_.ui.Saveasitem->trigger();
        if (QFileInfo::exists(name) && !setups_.contains(name))
            setups_ << name;
    }

    void OpenSetup()
    {
        if (setups_.isEmpty())
            return;
        dialogs_.openAnswers << setups_[Below(int(setups_.size()))];
        form_.ui.openfileitem->trigger();
    }

    void SavePicture()
    {
        const QString name = Name("picture", 3, Below(2) == 0 ? "png" : "bmp");
        dialogs_.saveAnswers << name;
        form_.ui.butsave->click();
        if (QFileInfo::exists(name) && !pictures_.contains(name))
            pictures_ << name;
    }

    void LoadPicture()
    {
        if (pictures_.isEmpty())
            return;
        dialogs_.openAnswers << pictures_[Below(int(pictures_.size()))];
        form_.ui.Button2->click();
    }

    void SaveAnimation()
    {
        static const char* const suffixes[] = {"png", "gif", "mp4", "webm"};
        form_.ui.ud_nframe->setValue(3);
        dialogs_.saveAnswers << Name("animation", 1, suffixes[Below(4)]);
        form_.ui.Button9->click();
    }

    TForm1& form_;
    ScriptedDialogs& dialogs_;
    QString folder_;
    std::mt19937 rng_;
    std::vector<Action> actions_;
    double totalWeight_ = 0;
    QStringList setups_, pictures_;
    int errorsShown_ = 0;
    QString lastError_;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: window_soak [--seconds N] [--seed S] [--warmup W (< N)] [--max-growth PERCENT] "
                     "[--undo-budget MB] [--verbose]\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Nothing of the soak reaches the user's own settings.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "window_soak: cannot make a temporary folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QDir(folder.path()).filePath(QStringLiteral("config")).toLocal8Bit());

    int status = 0;
    {
        ScriptedDialogs dialogs;
        auto form = std::make_unique<TForm1>(dialogs);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()) || !QTest::qWaitFor([&] { return form->ui.GLPanel1->HasContext(); })) {
            std::fprintf(stderr, "window_soak: the window never showed its picture\n");
            return 1;
        }
        if (options.undoBudgetMB >= 0)
            form->history->SetBudget(static_cast<std::size_t>(options.undoBudgetMB * 1024 * 1024));
        auto historyMB = [&] { return form->history->Bytes() / (1024.0 * 1024.0); };
        Soak soak(*form, dialogs, folder.path(), options.seed);
        soak.Prepare();
        form->ui.cbanimate->setChecked(true);

        QElapsedTimer clock;
        clock.start();
        std::mt19937 pause(options.seed ^ 0x9e3779b9u);
        long gestures = 0;
        double warmupPeakMB = 0, peakMB = 0, lastReport = 0, lastSample = -1, warmupHistoryMB = 0;
        qint64 slowestMs = 0;
        const char* slowest = "";
        while (clock.elapsed() < qint64(options.seconds * 1000)) {
            QElapsedTimer one;
            one.start();
            const char* name = soak.Step();
            QTest::qWait(std::uniform_int_distribution<int>(0, 40)(pause));
            ++gestures;
            if (options.verbose)
                std::printf("%ld %s %lld ms\n", gestures, name, static_cast<long long>(one.elapsed()));
            if (one.elapsed() > slowestMs) {
                slowestMs = one.elapsed();
                slowest = name;
            }
            if (one.elapsed() > 30000) {
                std::fprintf(stderr, "window_soak: \"%s\" (gesture %ld) took %lld s\n", name, gestures,
                             static_cast<long long>(one.elapsed() / 1000));
                status = 1;
                break;
            }
            const double t = clock.elapsed() / 1000.0;
            // About once a second: handing back free pages takes a moment.
            if (t - lastSample < 1)
                continue;
            lastSample = t;
            const double mb = ResidentMB();
            peakMB = std::max(peakMB, mb);
            if (t < options.warmup) {
                warmupPeakMB = std::max(warmupPeakMB, mb);
                warmupHistoryMB = historyMB();
            }
            if (t - lastReport >= 60) {
                lastReport = t;
                std::printf("window_soak: %.0f s, %ld gestures, resident %.0f MB, undo history %.1f MB\n", t,
                            gestures, mb, historyMB());
                std::fflush(stdout);
            }
        }

        // Still answering: a queued call runs within a few seconds.
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        if (!QTest::qWaitFor([&] { return answered; }, 10000)) {
            std::fprintf(stderr, "window_soak: the window stopped answering\n");
            status = 1;
        }
        const double endMB = ResidentMB();
        const double growth = warmupPeakMB > 0 ? (endMB / warmupPeakMB - 1) * 100 : 0;
        if (growth >= options.maxGrowthPercent) {
            std::fprintf(stderr, "window_soak: resident memory grew by %.1f %% after the warm-up (limit %.0f %%)\n",
                         growth, options.maxGrowthPercent);
            status = 1;
        }
        if (soak.ErrorsShown() > 0)
            std::printf("window_soak: %d messages shown, the last: %s\n", soak.ErrorsShown(),
                        qPrintable(soak.LastError()));
        std::printf("window_soak: seed %u, %ld gestures in %.0f s (slowest \"%s\", %lld ms); resident memory "
                    "%.0f MB at the end of the %.0f s warm-up, %.0f MB at the end (%+.1f %%), peak %.0f MB; "
                    "undo history %.1f MB, then %.1f MB: %s\n",
                    options.seed, gestures, clock.elapsed() / 1000.0, slowest, static_cast<long long>(slowestMs),
                    warmupPeakMB, options.warmup, endMB, growth, peakMB, warmupHistoryMB, historyMB(),
                    status == 0 ? "passed" : "FAILED");
        std::fflush(stdout);
        form.reset();
    }
    return status;
}
