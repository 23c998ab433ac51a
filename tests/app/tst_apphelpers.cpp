// The window-free helpers of the main window: the frame-rate counter, the
// "Fps: " text, and the error helper that keeps exceptions out of Qt.
#include "app/ErrorGuard.h"
#include "app/FrameRate.h"
#include "app/RedrawTick.h"

#include <QtTest>

#include <stdexcept>

// Tests without a window or a real clock: times are passed in as plain numbers and errors go to a
// lambda, so the results do not depend on the machine's speed.
class TestAppHelpers : public QObject {
    Q_OBJECT
private slots:
    void fpsText_data();
    void fpsText();
    void rateEveryTenthRedraw();
    void noTimePassedLeavesTheRate_data();
    void noTimePassedLeavesTheRate();
    void runHandler_data();
    void runHandler();
    void redrawTickKeepsToItsBudget_data();
    void redrawTickKeepsToItsBudget();
};

void TestAppHelpers::fpsText_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 59.83 << "C" << "Fps: 59.8";
    QTest::newRow("user's decimal comma") << 59.83 << "de_DE" << "Fps: 59,8";
    QTest::newRow("slow") << 0.04 << "C" << "Fps: 0.0";
    QTest::newRow("whole number") << 60.0 << "C" << "Fps: 60.0";
    // Rounded to five significant digits first and then shown with one decimal, so 12345.67
    // becomes 12346.0 and not 12345.7.
    QTest::newRow("five significant digits") << 12345.67 << "C" << "Fps: 12346.0";
    QTest::newRow("no digit grouping") << 12345.67 << "de_DE" << "Fps: 12346,0";
    // 123456.7 has six digits before the point, one more than the five kept, hence the exponent.
    QTest::newRow("six digits in exponent form") << 123456.7 << "C" << "Fps: 1.2346e+05";
}

void TestAppHelpers::fpsText()
{
    QFETCH(double, rate);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(FpsText(rate, QLocale(locale)), text);
}

void TestAppHelpers::rateEveryTenthRedraw()
{
    FrameRateCounter counter;
    // The counter takes nanoseconds, so a millisecond is a million units.
    const std::int64_t ms = 1000000;
    counter.Restart(1000 * ms);
    for (int i = 1; i <= 9; ++i)
        QVERIFY(!counter.Count(1000 * ms + i * ms).has_value());
    // Ten redraws in 200 ms since the restart: 50 per second.
    const auto first = counter.Count(1200 * ms);
    QVERIFY(first.has_value());
    QCOMPARE(*first, 50.0);
    QCOMPARE(counter.count(), 0);
    // The next rate is measured from the tenth redraw, not from the start.
    for (int i = 1; i <= 9; ++i)
        QVERIFY(!counter.Count(1200 * ms + i).has_value());
    // Ten redraws in the 100 ms since the last update give 100 per second; measured from the
    // restart, the same ten over 300 ms would give about 33.
    const auto second = counter.Count(1300 * ms);
    QVERIFY(second.has_value());
    QCOMPARE(*second, 100.0);
}

void TestAppHelpers::noTimePassedLeavesTheRate_data()
{
    QTest::addColumn<qint64>("elapsedNs");
    // Zero elapsed time would mean a division by zero, and a negative one a negative rate; both
    // must give no value.
    QTest::newRow("no time") << qint64(0);
    QTest::newRow("clock went back") << qint64(-5);
}

void TestAppHelpers::noTimePassedLeavesTheRate()
{
    QFETCH(qint64, elapsedNs);
    FrameRateCounter counter;
    counter.Restart(1000);
    // One redraw short of an update, so the next Count is the one that would compute a rate.
    for (int i = 1; i < FrameRateCounter::kRedrawsPerUpdate; ++i)
        counter.Count(1000);
    QVERIFY(!counter.Count(1000 + elapsedNs).has_value());
    // And the counting goes on from there.
    QCOMPARE(counter.count(), 0);
}

void TestAppHelpers::runHandler_data()
{
    QTest::addColumn<int>("kind");
    // The text expected in the reporter; empty means the handler succeeded and nothing is
    // reported.
    QTest::addColumn<QString>("reported");
    QTest::newRow("finishes") << 0 << "";
    QTest::newRow("std::exception") << 1 << "Disk full";
    QTest::newRow("error result") << 2 << "Cannot create file x.txt";
    QTest::newRow("empty result is success") << 3 << "";
    QTest::newRow("std::string result") << 4 << "I/O error 5";
    // This text and the next come from RunHandler itself, as the handler supplies none.
    QTest::newRow("non-standard exception") << 5 << "The command failed with an unexpected error.";
    QTest::newRow("exception without text") << 6 << "The command failed.";
}

void TestAppHelpers::runHandler()
{
    QFETCH(int, kind);
    QFETCH(QString, reported);
    QStringList shown;
    const ErrorReporter report = [&](const QString& m) { shown << m; };
    bool ok = false;
    // Each case passes a lambda with its own return type, which a data column could not carry, so
    // the rows hold a number instead.
    switch (kind) {
    case 0: ok = RunHandler([] {}, report); break;
    case 1: ok = RunHandler([] { throw std::runtime_error("Disk full"); }, report); break;
    case 2: ok = RunHandler([] { return QStringLiteral("Cannot create file x.txt"); }, report); break;
    case 3: ok = RunHandler([] { return QString(); }, report); break;
    case 4: ok = RunHandler([] { return std::string("I/O error 5"); }, report); break;
    // An int does not derive from std::exception, so catching that type alone would let it
    // through.
    case 5: ok = RunHandler([] { throw 42; }, report); break;
    case 6: ok = RunHandler([] { throw std::runtime_error(""); }, report); break;
    }
    // The result must be true exactly when nothing was reported.
    QCOMPARE(ok, reported.isEmpty());
    QCOMPARE(shown, reported.isEmpty() ? QStringList() : QStringList{reported});
}

// A tick on a clock that only the redraws move: another redraw starts while
// the time so far plus the last redraw's time fits in the 30 ms budget.
void TestAppHelpers::redrawTickKeepsToItsBudget_data()
{
    QTest::addColumn<QList<int>>("redrawMs"); // the duration of each redraw in turn
    QTest::addColumn<int>("redraws");
    // After three redraws 15 ms are used and a fourth would fit, so the limit here is the count of
    // three, not the budget.
    QTest::newRow("fast: the classic three") << QList<int>{5, 5, 5} << 3;
    QTest::newRow("no time at all") << QList<int>{0, 0, 0} << 3;
    // After two redraws, 20 + 10 is exactly 30, which still counts as fitting.
    QTest::newRow("three fill the budget exactly") << QList<int>{10, 10, 10} << 3;
    // 12 + 12 = 24 allows the second redraw, 24 + 12 = 36 stops the third.
    QTest::newRow("a third would not fit") << QList<int>{12, 12, 12} << 2;
    QTest::newRow("a second would not fit") << QList<int>{16, 16, 16} << 1;
    QTest::newRow("slow: one, never none") << QList<int>{2000, 2000, 2000} << 1;
    // The forecast uses the last redraw only: 5 + 5 = 10 allows a second, which takes 20, and then
    // 25 + 20 = 45 is too much.
    QTest::newRow("a redraw turns slow") << QList<int>{5, 20, 20} << 2;
}

void TestAppHelpers::redrawTickKeepsToItsBudget()
{
    QFETCH(QList<int>, redrawMs);
    QFETCH(int, redraws);
    std::int64_t now = 1'000'000'000;
    int done = 0;
    // The first lambda is the redraw and moves the clock by its scripted duration; the second
    // reads the clock. A redraw beyond the list would take 1000 ms instead of reading past its
    // end.
    const int returned = RedrawTick::Run(
        [&] { now += std::int64_t(redrawMs.value(done++, 1000)) * 1'000'000; }, [&] { return now; });
    QCOMPARE(done, redraws);
    QCOMPARE(returned, redraws);
}

// No application object is created, as nothing here needs one.
QTEST_APPLESS_MAIN(TestAppHelpers)
#include "tst_apphelpers.moc"
