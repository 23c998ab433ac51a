/*
 * Saves the running totals of a point walk to a file and loads them back. Open checks the whole
 * file but keeps none of its values; Resume has Load read it again, straight into the walk's
 * totals, and hands the position to the other processes. Record asks SaveDue, gathers the totals
 * and calls Save; Remove deletes the file at the end. The flags found_, mine_ and lost_ carry the
 * outcome of one step to later ones, so Open must come before Resume, and Resume before Record.
 */
#include "tools/Checkpoint.h"

#include "io/GuardedSave.h"
#include "io/RegularFile.h"
#include "model/Generator.h"
#include "tools/Checksum.h"
#include "tools/WalkProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight characters without a closing zero, so sizeof gives the 8 bytes that are compared and
// copied.
constexpr char kMagic[8] = {'I', 'F', 'S', 'W', 'A', 'L', 'K', '2'};
// The first layout, without a checksum: recognised to say so.
constexpr char kUncheckedMagic[8] = {'I', 'F', 'S', 'W', 'A', 'L', 'K', '1'};
// 8 bytes of magic, four 8-byte fields, two 4-byte ones and two more 8-byte ones: 8 + 32 + 8 + 16
// = 64. The checksum is the last field, hence 64 - 8 = 56 below.
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kChecksumAt = 56;
// Pieces in which a checkpoint is read to check its sum.
constexpr qint64 kCheckPieceBytes = qint64{4} << 20;
// Values read and written in pieces of this many bytes: QIODevice takes
// 64-bit sizes, but a piece keeps a failed write from having gone far.
constexpr qint64 kPieceBytes = qint64{64} << 20;

// The fields in memory only. Encode and Decode move them one by one, so padding and member order
// here do not affect the file.
struct Header {
    std::uint64_t identity = 0;
    WalkPosition at;
    std::uint32_t form = 0;
    std::uint64_t values = 0;
    std::uint64_t checksum = 0;
};

// Copies the value's bytes to `out` and moves `out` past them; the caller must have left room.
// memcpy works at any alignment.
template <class T>
void Put(std::byte*& out, T value)
{
    std::memcpy(out, &value, sizeof value);
    out += sizeof value;
}

template <class T>
T Take(const std::byte*& in)
{
    T value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
}

// The order of the Put calls is the file format: Decode takes the fields in the same order, and a
// changed order or width would make saved files unreadable.
std::array<std::byte, kHeaderBytes> Encode(const Header& h)
{
    std::array<std::byte, kHeaderBytes> bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    std::byte* out = bytes.data() + sizeof kMagic;
    Put(out, h.identity);
    Put(out, static_cast<std::uint64_t>(h.at.done));
    Put(out, std::bit_cast<std::uint64_t>(h.at.state.x));
    Put(out, std::bit_cast<std::uint64_t>(h.at.state.y));
    Put(out, h.at.state.seed);
    Put(out, h.form);
    Put(out, h.values);
    Put(out, h.checksum);
    assert(out == bytes.data() + kHeaderBytes && "Encode: the header's fields fill kHeaderBytes");
    return bytes;
}

// The header's fields; false when it does not start as a checkpoint does.
bool Decode(const std::array<std::byte, kHeaderBytes>& bytes, Header& h)
{
    // On a wrong start `h` is left untouched. The values themselves are not judged here; Open and
    // FieldProblem do that.
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const std::byte* in = bytes.data() + sizeof kMagic;
    h.identity = Take<std::uint64_t>(in);
    h.at.done = static_cast<long long>(Take<std::uint64_t>(in));
    h.at.state.x = std::bit_cast<double>(Take<std::uint64_t>(in));
    h.at.state.y = std::bit_cast<double>(Take<std::uint64_t>(in));
    h.at.state.seed = Take<std::uint32_t>(in);
    h.form = Take<std::uint32_t>(in);
    h.values = Take<std::uint64_t>(in);
    h.checksum = Take<std::uint64_t>(in);
    return true;
}

// The sum starts with the header as saved, its own field read as 0.
Checksum HeaderSum(std::array<std::byte, kHeaderBytes> bytes)
{
    // `bytes` is a copy, so the caller's header keeps its stored sum. Clearing the field lets the
    // saver, who has no sum yet, and the reader arrive at the same number.
    std::memset(bytes.data() + kChecksumAt, 0, sizeof(std::uint64_t));
    Checksum sum;
    sum.Add(bytes);
    return sum;
}

// Any form but 0 counts as 8 bytes here, so Open refuses forms above 1 before it asks.
std::uint64_t ValueBytes(const Header& h)
{
    return h.form == 0 ? 4 : 8;
}

// What is wrong with the fields of a checkpoint whose sum holds, for the
// walk `identity` of `points` points from generator state `seed`; empty
// when it can be taken up.
QString FieldProblem(const Header& h, std::uint64_t identity, long long points, std::uint32_t seed)
{
    if (h.identity != identity)
        return QStringLiteral("is the checkpoint of another render (another set-up, size, look or number of "
                              "points); remove it or name another file");
    // A stored count of 2^63 or more turns negative in Decode and is caught by the lower bound.
    // The range must hold before the Skip below, which takes the count as unsigned.
    if (h.at.done < 1 || h.at.done > points)
        return QStringLiteral("claims %1 points done of a walk of %2; it is kept as it is: remove it to start "
                              "afresh")
            .arg(h.at.done)
            .arg(points);
    if (!std::isfinite(h.at.state.x) || !std::isfinite(h.at.state.y))
        return QStringLiteral("holds a position that is not a finite number; it is kept as it is: remove it to "
                              "start afresh");
    // Replays the generator from the walk's start: its state depends only on the seed and the
    // number of points done, so it can be compared with the saved one.
    Generator after;
    after.seed = seed;
    after.Skip(static_cast<std::uint64_t>(h.at.done));
    if (after.seed != h.at.state.seed)
        return QStringLiteral("holds a generator state that is not the walk's after %1 points; it is kept as it "
                              "is: remove it to start afresh")
            .arg(h.at.done);
    return {};
}

// Fails on an error and on an early end of the file alike; the buffer may then be partly
// overwritten, which is why Resume clears the totals after a failed Load.
bool ReadAll(QFile& file, void* data, qint64 bytes)
{
    char* at = static_cast<char*>(data);
    while (bytes > 0) {
        const qint64 got = file.read(at, std::min(bytes, kPieceBytes));
        if (got <= 0)
            return false;
        at += got;
        bytes -= got;
    }
    return true;
}

// A write that takes 0 bytes counts as a failure too, or the loop would never end.
bool WriteAll(QIODevice& device, const void* data, qint64 bytes)
{
    const char* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const qint64 put = device.write(at, std::min(bytes, kPieceBytes));
        if (put <= 0)
            return false;
        at += put;
        bytes -= put;
    }
    return true;
}

// The position as it travels from process 0 to the others.
struct PositionBytes {
    // 28 bytes without padding: the points done, x, y and the seed. Constructor and Position must
    // keep the same order, since one process packs what another unpacks.
    std::array<std::byte, 8 + 8 + 8 + 4> bytes{};

    explicit PositionBytes(const WalkPosition& p)
    {
        std::byte* out = bytes.data();
        Put(out, static_cast<std::uint64_t>(p.done));
        Put(out, std::bit_cast<std::uint64_t>(p.state.x));
        Put(out, std::bit_cast<std::uint64_t>(p.state.y));
        Put(out, p.state.seed);
    }
    WalkPosition Position() const
    {
        const std::byte* in = bytes.data();
        WalkPosition p;
        p.done = static_cast<long long>(Take<std::uint64_t>(in));
        p.state.x = std::bit_cast<double>(Take<std::uint64_t>(in));
        p.state.y = std::bit_cast<double>(Take<std::uint64_t>(in));
        p.state.seed = Take<std::uint32_t>(in);
        return p;
    }
};

QString Named(const QString& file)
{
    return QStringLiteral("--checkpoint \"%1\"").arg(QDir::toNativeSeparators(file));
}

} // namespace

Checkpoint::Checkpoint(const QString& file, int seconds, WalkPeers* peers, bool tell)
    : file_(file), interval_(seconds), peers_(peers), last_(std::chrono::steady_clock::now()), tell_(tell)
{
}

QString Checkpoint::Open(std::uint64_t identity, long long points, std::uint32_t seed)
{
    // With no file yet, the only question is whether one can be saved here, asked now rather than
    // at the first save. found_ stays false, so Resume starts from the beginning.
    if (!QFileInfo::exists(file_)) {
        if (QString problem = SaveTargetProblem(file_); !problem.isEmpty())
            return QStringLiteral("%1: %2").arg(Named(file_), problem);
        return {};
    }
    QFile file;
    if (QString cause = OpenRegularFile(file, file_); !cause.isEmpty())
        return QStringLiteral("%1: cannot read it: %2").arg(Named(file_), cause);
    std::array<std::byte, kHeaderBytes> bytes{};
    const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), kHeaderBytes);
    // Tested before Decode, which would reject this start as well, but with the less helpful
    // message that the file is no checkpoint.
    if (got >= qint64(sizeof kUncheckedMagic) && std::memcmp(bytes.data(), kUncheckedMagic, sizeof kUncheckedMagic) == 0)
        return QStringLiteral("%1 was saved by an older ifs-render, without a checksum; remove it to start afresh")
            .arg(Named(file_));
    Header h;
    if (got != qint64(kHeaderBytes) || !Decode(bytes, h) || h.form > 1)
        return QStringLiteral("%1 is not a checkpoint of ifs-render; it would be overwritten").arg(Named(file_));
    const std::uint64_t size = static_cast<std::uint64_t>(file.size());
    // The division comes first because the product can wrap: 2^61 values of 8 bytes make 0, and a
    // bare 64-byte header would seem to fit. A good file with 1000 counts of form 0 has 64 + 4000
    // = 4064 bytes.
    if (h.values > (size - kHeaderBytes) / ValueBytes(h) || size != kHeaderBytes + h.values * ValueBytes(h))
        return QStringLiteral("%1 is %2 (%3 bytes, its header says %4 values); remove it to start afresh")
            .arg(Named(file_), size < kHeaderBytes + h.values * ValueBytes(h) ? QStringLiteral("cut short")
                                                                               : QStringLiteral("too long"))
            .arg(size)
            .arg(h.values);
    // The file now stands just behind the header, so the loop adds the values only, one piece in
    // memory at a time.
    Checksum sum = HeaderSum(bytes);
    std::vector<char> piece(static_cast<std::size_t>(kCheckPieceBytes));
    for (qint64 n; (n = file.read(piece.data(), kCheckPieceBytes)) > 0;)
        sum.Add(std::as_bytes(std::span(piece.data(), static_cast<std::size_t>(n))));
    // The loop ends on an error as it does at the end of the file; without this test a read error
    // would be reported as damage.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1: cannot read it: %2").arg(Named(file_), file.errorString());
    if (sum.Value() != h.checksum)
        return QStringLiteral("%1 is damaged: its checksum does not match its contents; it is kept as it is: "
                              "remove it to start afresh")
            .arg(Named(file_));
    if (QString problem = FieldProblem(h, identity, points, seed); !problem.isEmpty())
        return Named(file_) + QLatin1Char(' ') + problem;
    // Reached only when every check has passed. Remember notes which file that was, for Remove.
    found_ = true;
    Remember();
    return {};
}

// Every process calls this, as the broadcast needs them all. Only process 0 loads totals: the file
// holds the sum over all processes, and loading it more than once would count its points again.
WalkPosition Checkpoint::Resume(std::uint64_t identity, WalkTotals totals)
{
    identity_ = identity;
    WalkPosition from;
    if (Leads() && found_) {
        if (QString lost = Load(totals, from); !lost.isEmpty()) {
            // Open read this file whole a moment ago: someone changed it
            // since. The walk starts afresh, which makes the same picture,
            // and leaves the file alone.
            std::fill(totals.counts.begin(), totals.counts.end(), 0u);
            std::fill(totals.sums.begin(), totals.sums.end(), 0u);
            from = {};
            // mine_ keeps Remove from deleting the changed file, and lost_ keeps Record from
            // saving over it.
            mine_ = false;
            lost_ = true;
            std::fprintf(stderr, "%s: %s; the walk starts afresh and leaves it as it is\n",
                         qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(lost));
        } else if (tell_) {
            std::fprintf(stderr, "%s: going on from %s after %lld points\n",
                         qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(Named(file_)), from.done);
        }
    }
    if (peers_) {
        PositionBytes position(from);
        peers_->Broadcast(position.bytes);
        from = position.Position();
    }
    // The first interval counts from the start of the walk, not from construction, so the time
    // spent checking and loading is left out.
    last_ = std::chrono::steady_clock::now();
    return from;
}

// Repeats the checks that tie the file to this walk, since it may have changed after Open. `from`
// is set only once the sum holds, but `totals` may already be filled when this fails.
QString Checkpoint::Load(WalkTotals totals, WalkPosition& from)
{
    const QString changed = QStringLiteral("%1 changed while the render started").arg(Named(file_));
    QFile file;
    if (!OpenRegularFile(file, file_).isEmpty())
        return changed;
    std::array<std::byte, kHeaderBytes> head{};
    Header h;
    // The walk fills one of the two spans and leaves the other empty; the empty one tells the form
    // and adds 0 to the byte count below.
    const std::uint32_t form = totals.counts.empty() ? 1 : 0;
    const std::size_t values = form == 0 ? totals.counts.size() : totals.sums.size();
    const qint64 bytes = qint64(totals.counts.size_bytes() + totals.sums.size_bytes());
    if (file.read(reinterpret_cast<char*>(head.data()), kHeaderBytes) != qint64(kHeaderBytes) || !Decode(head, h) ||
        h.identity != identity_ || h.form != form || h.values != values || file.size() != qint64(kHeaderBytes) + bytes)
        return changed;
    void* data = form == 0 ? static_cast<void*>(totals.counts.data()) : static_cast<void*>(totals.sums.data());
    if (!ReadAll(file, data, bytes))
        return changed;
    Checksum sum = HeaderSum(head);
    sum.Add(std::span(static_cast<const std::byte*>(data), static_cast<std::size_t>(bytes)));
    if (sum.Value() != h.checksum)
        return changed;
    from = h.at;
    return {};
}

// Must be called by all processes equally often. The others never look at their own clock: their
// byte starts as 0 and the broadcast replaces it.
bool Checkpoint::SaveDue()
{
    // Process 0's clock decides for everyone: the sum is collective.
    std::byte due{Leads() && std::chrono::steady_clock::now() - last_ >= interval_ ? std::uint8_t{1} : std::uint8_t{0}};
    if (peers_)
        peers_->Broadcast({&due, 1});
    return due == std::byte{1};
}

void Checkpoint::Record(const WalkPosition& at, WalkTotals totals)
{
    if (!SaveDue())
        return;
    if (peers_) {
        peers_->SumOntoFirst(totals.counts);
        peers_->SumOntoFirst(totals.sums);
        // If process 0 counted 10 and process 1 counted 5 in a cell, process 0 now holds 15. Were
        // the 5 kept, the next sum would add it again and give 20.
        if (!Leads()) {
            std::fill(totals.counts.begin(), totals.counts.end(), 0u);
            std::fill(totals.sums.begin(), totals.sums.end(), 0u);
            return;
        }
    }
    // Tested only after the sums, because lost_ is set on process 0 alone: leaving earlier would
    // strand the others in a collective call.
    if (lost_) {
        last_ = std::chrono::steady_clock::now();
        return; // the file is someone else's now
    }
    // A save that fails (a full disk) keeps the last good one; the render
    // goes on, since its picture is what the user is waiting for.
    if (QString failed = Save(at, totals); !failed.isEmpty() && !warned_) {
        // Over the progress line, where there is one.
        std::fprintf(stderr, "%s%s: %s; the render goes on without it\n", StderrIsTerminal() ? "\r\033[K" : "",
                     qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(failed));
        warned_ = true;
    }
    // Set after a failed save too, so the next try waits a full interval instead of coming after
    // every segment. The time the save took does not count towards it.
    last_ = std::chrono::steady_clock::now();
}

QString Checkpoint::Save(const WalkPosition& at, WalkTotals totals)
{
    GuardedSave save(file_);
    if (!save.Open())
        return QStringLiteral("cannot save %1: %2").arg(Named(file_), save.Cause());
    Header h;
    h.identity = identity_;
    h.at = at;
    h.form = totals.counts.empty() ? 1 : 0;
    h.values = totals.counts.empty() ? totals.sums.size() : totals.counts.size();
    const void* data = totals.counts.empty() ? static_cast<const void*>(totals.sums.data()) : totals.counts.data();
    const std::size_t bytes = totals.counts.size_bytes() + totals.sums.size_bytes();
    // The header is encoded twice: first with the checksum still 0 to compute the sum, then with
    // the sum in place to be written.
    Checksum sum = HeaderSum(Encode(h));
    sum.Add(std::span(static_cast<const std::byte*>(data), bytes));
    h.checksum = sum.Value();
    const auto head = Encode(h);
    // A failed write is remembered by the save and reported by Commit.
    if (WriteAll(save.Device(), head.data(), qint64(head.size())))
        WriteAll(save.Device(), data, qint64(bytes));
    if (!save.Commit())
        return QStringLiteral("cannot save %1: %2").arg(Named(file_), save.Cause());
    ++saves_;
    // The name may stand for another inode after the commit; with the old one noted, Remove would
    // take this file for a stranger's.
    Remember();
    return {};
}

// lstat looks at the name itself and not at a link's target. device_ and inode_ mean something
// only while mine_ is true.
void Checkpoint::Remember()
{
    struct stat st {};
    mine_ = ::lstat(QFile::encodeName(file_).constData(), &st) == 0 && S_ISREG(st.st_mode);
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

QString Checkpoint::Remove()
{
    if (!Leads() || !mine_)
        return {};
    const QByteArray name = QFile::encodeName(file_);
    struct stat st {};
    // Only the file this run saved or took up: not what took its name since.
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != device_ || st.st_ino != inode_)
        return {};
    if (::unlink(name.constData()) != 0)
        return QStringLiteral("the picture is written, but %1 could not be removed: %2")
            .arg(Named(file_), QString::fromLocal8Bit(std::strerror(errno)));
    // A second call then finds nothing to do.
    mine_ = false;
    return {};
}
