#include "tools/Checkpoint.h"

#include "io/GuardedSave.h"
#include "tools/WalkProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr char kMagic[8] = {'I', 'F', 'S', 'W', 'A', 'L', 'K', '1'};
constexpr std::size_t kHeaderBytes = 56;
// Values read and written in pieces of this many bytes: QIODevice takes
// 64-bit sizes, but a piece keeps a failed write from having gone far.
constexpr qint64 kPieceBytes = qint64{64} << 20;

struct Header {
    std::uint64_t identity = 0;
    WalkPosition at;
    std::uint32_t form = 0;
    std::uint64_t values = 0;
};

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
    return bytes;
}

bool Decode(const std::array<std::byte, kHeaderBytes>& bytes, Header& h)
{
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
    return h.at.done > 0 && h.form <= 1;
}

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

QString Checkpoint::Open(std::uint64_t identity)
{
    if (!QFileInfo::exists(file_)) {
        if (QString problem = SaveTargetProblem(file_); !problem.isEmpty())
            return QStringLiteral("%1: %2").arg(Named(file_), problem);
        return {};
    }
    QFile file(file_);
    if (!QFileInfo(file_).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot read it: %2").arg(Named(file_), file.errorString());
    std::array<std::byte, kHeaderBytes> bytes{};
    Header h;
    if (file.read(reinterpret_cast<char*>(bytes.data()), kHeaderBytes) != qint64(kHeaderBytes) || !Decode(bytes, h))
        return QStringLiteral("%1 is not a checkpoint of ifs-render; it would be overwritten").arg(Named(file_));
    const std::uint64_t valueBytes = h.form == 0 ? 4 : 8;
    if (static_cast<std::uint64_t>(file.size()) != kHeaderBytes + h.values * valueBytes)
        return QStringLiteral("%1 is cut short (%2 bytes); remove it to start afresh").arg(Named(file_)).arg(file.size());
    if (h.identity != identity)
        return QStringLiteral("%1 is the checkpoint of another render (another set-up, size, look or number of "
                              "points); remove it or name another file")
            .arg(Named(file_));
    found_ = true;
    return {};
}

WalkPosition Checkpoint::Resume(std::uint64_t identity, WalkTotals totals)
{
    identity_ = identity;
    WalkPosition from;
    if (Leads() && found_) {
        QFile file(file_);
        const qint64 bytes = qint64(totals.counts.size_bytes() + totals.sums.size_bytes());
        Header h;
        std::array<std::byte, kHeaderBytes> head{};
        if (!file.open(QIODevice::ReadOnly) ||
            file.read(reinterpret_cast<char*>(head.data()), kHeaderBytes) != qint64(kHeaderBytes) ||
            !Decode(head, h) || h.identity != identity || file.size() != qint64(kHeaderBytes) + bytes)
            throw std::runtime_error(qPrintable(QStringLiteral("%1 changed while the render started").arg(Named(file_))));
        void* data = totals.counts.empty() ? static_cast<void*>(totals.sums.data()) : totals.counts.data();
        if (!ReadAll(file, data, bytes))
            throw std::runtime_error(qPrintable(QStringLiteral("%1: cannot read it: %2").arg(Named(file_), file.errorString())));
        from = h.at;
        if (tell_)
            std::fprintf(stderr, "%s: going on from %s after %lld points\n",
                         qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(Named(file_)), from.done);
    }
    if (peers_) {
        PositionBytes position(from);
        peers_->Broadcast(position.bytes);
        from = position.Position();
    }
    last_ = std::chrono::steady_clock::now();
    return from;
}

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
        if (!Leads()) {
            std::fill(totals.counts.begin(), totals.counts.end(), 0u);
            std::fill(totals.sums.begin(), totals.sums.end(), 0u);
            return;
        }
    }
    // A save that fails (a full disk) keeps the last good one; the render
    // goes on, since its picture is what the user is waiting for.
    if (QString failed = Save(at, totals); !failed.isEmpty() && !warned_) {
        // Over the progress line, where there is one.
        std::fprintf(stderr, "%s%s: %s; the render goes on without it\n", StderrIsTerminal() ? "\r\033[K" : "",
                     qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(failed));
        warned_ = true;
    }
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
    const auto head = Encode(h);
    const void* data = totals.counts.empty() ? static_cast<const void*>(totals.sums.data()) : totals.counts.data();
    // A failed write is remembered by the save and reported by Commit.
    if (WriteAll(save.Device(), head.data(), qint64(head.size())))
        WriteAll(save.Device(), data, qint64(totals.counts.size_bytes() + totals.sums.size_bytes()));
    if (!save.Commit())
        return QStringLiteral("cannot save %1: %2").arg(Named(file_), save.Cause());
    ++saves_;
    return {};
}

void Checkpoint::Remove()
{
    if (Leads())
        QFile::remove(file_);
}
