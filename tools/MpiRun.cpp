/*
 * Wraps the MPI calls by which the ranks of a run agree to start, add up their sums and settle on
 * one exit status. Nearly all of it is collective: every rank must make the same calls in the same
 * order, or the others wait for good. Before the walk, Agree spreads a refusal and compares the
 * ranks' plans; MpiPeers then carries data and sums onto rank 0; ShareOutcome ends the run.
 * Decisions are taken from gathered data that is alike on all ranks, so each rank takes the same
 * branch without a further message.
 */
#include "tools/MpiRun.h"

#include "tools/StopSignals.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

MpiSession::MpiSession(int& argc, char**& argv)
{
    int provided = MPI_THREAD_SINGLE;
    if (MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
        problem_ = QStringLiteral("MPI could not be started");
        return;
    }
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &count_);
    if (provided < MPI_THREAD_SERIALIZED)
        problem_ = QStringLiteral("this MPI library cannot be called from the walk's thread "
                                  "(MPI_THREAD_SERIALIZED is not provided)");
}

MpiSession::~MpiSession()
{
    // The constructor may have failed to start MPI, and MPI_Finalize is allowed only once and only
    // after a successful start.
    int initialised = 0, finalised = 0;
    MPI_Initialized(&initialised);
    MPI_Finalized(&finalised);
    if (initialised && !finalised)
        MPI_Finalize();
}

// Gathers a (status, signal) pair from every rank, so rank r's pair lies at 2r and 2r + 1. For
// example, if rank 0 reports kStoppedElsewhere and rank 2 caught SIGINT (2), every rank returns
// 130 with a message naming rank 2. With several signals the lowest rank's counts.
int MpiSession::ShareOutcome(int status, QString& error) const
{
    const int mine[2] = {status, StopSignal()};
    std::vector<int> all(2 * static_cast<std::size_t>(count_));
    MPI_Allgather(mine, 2, MPI_INT, all.data(), 2, MPI_INT, MPI_COMM_WORLD);
    // A signal that reached another rank too late to stop the walk does not matter: rank 0's own
    // result stands.
    if (all[0] != kStoppedElsewhere && all[1] == 0)
        return all[0]; // process 0 wrote the picture, or failed of itself
    for (int r = 0; r < count_; ++r) {
        const int signal = all[2 * static_cast<std::size_t>(r) + 1];
        if (signal == 0)
            continue;
        // For rank 0's own signal the error is left as the caller passed it.
        if (r != 0)
            error = QStringLiteral("rank %1 was %2").arg(r).arg(StopMessage(signal));
        return 128 + signal;
    }
    // A walk stopped with no signal anywhere cannot be; say so rather than succeed.
    error = QStringLiteral("the walk ended early on another rank: no file was written");
    return 1;
}

void MpiSession::Abort(int status)
{
    MPI_Abort(MPI_COMM_WORLD, status);
    std::_Exit(status); // MPI_Abort does not return; should it, end this process at least
}

namespace {

// An unsigned sum that wraps is smaller than either operand, which is the test here: 4,000,000,000
// + 500,000,000 wraps to 205,032,704, so the entry becomes 4,294,967,295. Capping gives the same
// total in any order, which is why the operation can be registered as commutative.
void SaturatingSum(void* in, void* inout, int* len, MPI_Datatype*)
{
    const auto* a = static_cast<const std::uint32_t*>(in);
    auto* b = static_cast<std::uint32_t*>(inout);
    for (int i = 0; i < *len; ++i) {
        const std::uint32_t sum = a[i] + b[i];
        b[i] = sum < b[i] ? std::numeric_limits<std::uint32_t>::max() : sum;
    }
}

} // namespace

// The lower bound keeps Reduce's loop moving forward; the upper one keeps a slice's count within
// MPI's int.
MpiPeers::MpiPeers(long long slice) : slice_(std::clamp(slice, 1LL, 1LL << 30))
{
    // A communicator of our own: no other library's messages meet ours.
    MPI_Comm_dup(MPI_COMM_WORLD, &comm_);
    MPI_Comm_rank(comm_, &rank_);
    MPI_Comm_size(comm_, &count_);
    MPI_Op_create(&SaturatingSum, 1, &saturating_);
}

MpiPeers::~MpiPeers()
{
    // Communicators and operations may not be freed once MPI has been finalised.
    int finalised = 0;
    MPI_Finalized(&finalised);
    if (finalised)
        return;
    MPI_Op_free(&saturating_);
    MPI_Comm_free(&comm_);
}

void MpiPeers::Gather(std::span<const std::byte> mine, std::span<const int> sizes, std::span<std::byte> all)
{
    // Each rank's bytes start where the previous rank's end: sizes 3, 5, 2 give offsets 0, 3, 8.
    // Sizes must be alike on all ranks, and a rank's own entry must equal the bytes it sends.
    std::vector<int> offsets(sizes.size(), 0);
    std::exclusive_scan(sizes.begin(), sizes.end(), offsets.begin(), 0);
    MPI_Allgatherv(mine.data(), static_cast<int>(mine.size()), MPI_BYTE, all.data(), sizes.data(), offsets.data(),
                   MPI_BYTE, comm_);
}

void MpiPeers::Broadcast(std::span<std::byte> bytes)
{
    MPI_Bcast(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, 0, comm_);
}

// Sums in slices: 10 values with a slice of 4 go as 4, 4 and 2. All ranks need the same slice and
// length, or their calls do not pair up. Only rank 0 ends with the totals; the others keep their
// own values.
template <class T>
void MpiPeers::Reduce(std::span<T> values, MPI_Datatype type, MPI_Op op)
{
    for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(slice_)) {
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(slice_), values.size() - at));
        T* data = values.data() + at;
        // In place, rank 0's buffer is both its share and the result, so no second buffer is
        // needed.
        MPI_Reduce(rank_ == 0 ? MPI_IN_PLACE : data, data, n, type, op, 0, comm_);
    }
}

void MpiPeers::SumOntoFirst(std::span<std::uint32_t> counts)
{
    Reduce(counts, MPI_UINT32_T, saturating_);
}

void MpiPeers::SumOntoFirst(std::span<std::uint64_t> sums)
{
    Reduce(sums, MPI_UINT64_T, MPI_SUM);
}

// Every rank calls this, with an empty refusal if it is ready. The lowest refusing rank decides
// the message and exit code for all; only when none refuses are the plans compared.
QString MpiShare::Agree(const QString& refusal, int* exitCode, std::span<const PlanFact> plan)
{
    agreed_ = true;
    // Every process's status, then the first refusal's text from its process.
    const int mine = refusal.isEmpty() ? 0 : (exitCode && *exitCode != 0 ? *exitCode : 1);
    std::vector<int> statuses(static_cast<std::size_t>(peers_.Count()));
    MPI_Allgather(&mine, 1, MPI_INT, statuses.data(), 1, MPI_INT, MPI_COMM_WORLD);
    const auto first = std::find_if(statuses.begin(), statuses.end(), [](int s) { return s != 0; });
    if (first == statuses.end())
        return Disagreement(plan, exitCode);
    refused_ = true;
    const int refuser = static_cast<int>(first - statuses.begin());
    QByteArray text = refusal.toUtf8();
    int length = static_cast<int>(text.size());
    // The length goes first because the other ranks must make room for the text before they
    // receive it.
    MPI_Bcast(&length, 1, MPI_INT, refuser, MPI_COMM_WORLD);
    text.resize(length);
    MPI_Bcast(text.data(), length, MPI_CHAR, refuser, MPI_COMM_WORLD);
    if (exitCode)
        *exitCode = *first;
    const QString message = QString::fromUtf8(text);
    return refuser == 0 ? message : QStringLiteral("rank %1: %2").arg(refuser).arg(message);
}

// Compares each rank's facts with rank 0's and stops at the first difference, so all ranks report
// the same one.
QString MpiShare::Disagreement(std::span<const PlanFact> plan, int* exitCode)
{
    const QString same = QStringLiteral("; every rank must run the same command on the same files");
    // The number of facts first: a process of another build cannot then
    // make the second gather overrun.
    const int mine = static_cast<int>(plan.size());
    const std::size_t ranks = static_cast<std::size_t>(peers_.Count());
    std::vector<int> counts(ranks);
    MPI_Allgather(&mine, 1, MPI_INT, counts.data(), 1, MPI_INT, MPI_COMM_WORLD);
    QString differs;
    for (std::size_t r = 1; r < ranks && differs.isEmpty(); ++r)
        if (counts[r] != counts[0])
            differs = QStringLiteral("ranks disagree: rank %1 runs another build of ifs-render-mpi than rank 0").arg(r);
    if (differs.isEmpty() && mine > 0) {
        std::vector<std::uint64_t> values(plan.size()), all(plan.size() * ranks);
        std::transform(plan.begin(), plan.end(), values.begin(), [](const PlanFact& f) { return f.value; });
        // Facts lie rank after rank: with 3 facts, fact 1 of rank 2 is at 2 · 3 + 1 = 7.
        MPI_Allgather(values.data(), mine, MPI_UINT64_T, all.data(), mine, MPI_UINT64_T, MPI_COMM_WORLD);
        for (std::size_t r = 1; r < ranks && differs.isEmpty(); ++r) {
            for (std::size_t i = 0; i < plan.size() && differs.isEmpty(); ++i) {
                const std::uint64_t theirs = all[r * plan.size() + i], first = all[i];
                if (theirs == first)
                    continue;
                differs = plan[i].number ? QStringLiteral("ranks disagree: rank %1 has %2 %3 where rank 0 has %4")
                                               .arg(r)
                                               .arg(QLatin1String(plan[i].what))
                                               .arg(theirs)
                                               .arg(first)
                                         : QStringLiteral("ranks disagree: rank %1 has another %2 than rank 0")
                                               .arg(r)
                                               .arg(QLatin1String(plan[i].what));
            }
        }
    }
    if (differs.isEmpty())
        return {};
    refused_ = true;
    if (exitCode)
        *exitCode = 2;
    return differs + same;
}
