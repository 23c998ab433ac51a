// ifs-render-mpi's side of MPI: the walk's peers over MPI_COMM_WORLD, the
// agreement before the walk and the exit status after it.
//
// MPI is started with MPI_THREAD_SERIALIZED: the walk calls MPI from the
// thread that runs it (a worker while the main thread shows progress),
// never from two threads at once, and its own threads never call MPI.
//
// The sums onto process 0 go in slices of at most `slice` values (an MPI
// count is an int; moderate messages keep the library's temporary buffers
// small and its reduction on its fast path): counts with a saturating sum of our own (MPI_Op_create,
// commutative), colour sums with MPI_SUM on 64-bit unsigned values.
//
// A failure that only one process meets after the agreement (memory, a
// checkpoint that cannot be read) cannot be agreed on, since the others
// wait in a collective step: Abort() ends every process at once through
// MPI_Abort. Files are written by process 0 only after the last collective
// step, so an abort never leaves a picture behind.
#pragma once

#include "model/WalkPeers.h"
#include "tools/RenderShare.h"

#include <mpi.h>

#include <QString>

// Initialises MPI for this process's lifetime and finalises it.
class MpiSession {
public:
    MpiSession(int& argc, char**& argv);
    ~MpiSession();
    MpiSession(const MpiSession&) = delete;
    MpiSession& operator=(const MpiSession&) = delete;

    // Empty when MPI runs as needed; else why not (the process then leads
    // alone and must end with this message).
    const QString& Problem() const { return problem_; }
    int Rank() const { return rank_; }
    int Count() const { return count_; }

    // Collective, after the walk: the run's status and message on every
    // process, from this process's `status` and `error`. Process 0's when it
    // wrote its files or failed of itself; when the walk was stopped, the
    // status of the first process in rank order that a signal stopped, and
    // on process 0 the message naming it.
    int ShareOutcome(int status, QString& error) const;

    // Ends every process of the run now with `status`.
    [[noreturn]] static void Abort(int status);

private:
    QString problem_;
    int rank_ = 0;
    int count_ = 1;
};

// 2^20 values (4 MiB of counts) a message: measured on Open MPI 4.1 over
// shared memory, slices of 2^16 to 2^22 values sum 64 MiB in 0.02 s, while
// slices of 2^24 and more take 17 times as long (docs/PERFORMANCE.md).
constexpr long long kDefaultReduceSlice = 1LL << 20;

class MpiPeers : public WalkPeers {
public:
    // REQUIRES: MPI is initialised; 1 ≤ slice ≤ 2^30.
    explicit MpiPeers(long long slice = kDefaultReduceSlice);
    ~MpiPeers() override;
    MpiPeers(const MpiPeers&) = delete;
    MpiPeers& operator=(const MpiPeers&) = delete;

    int Rank() const override { return rank_; }
    int Count() const override { return count_; }
    void Gather(std::span<const std::byte> mine, std::span<const int> sizes, std::span<std::byte> all) override;
    void Broadcast(std::span<std::byte> bytes) override;
    void SumOntoFirst(std::span<std::uint32_t> counts) override;
    void SumOntoFirst(std::span<std::uint64_t> sums) override;

private:
    template <class T>
    void Reduce(std::span<T> values, MPI_Datatype type, MPI_Op op);

    MPI_Comm comm_ = MPI_COMM_NULL;
    MPI_Op saturating_ = MPI_OP_NULL;
    long long slice_;
    int rank_ = 0;
    int count_ = 1;
};

// The render shared over MPI: process 0 leads.
class MpiShare : public RenderShare {
public:
    explicit MpiShare(long long slice) : peers_(slice) {}

    WalkPeers& Peers() override { return peers_; }
    bool Leads() const override { return peers_.Rank() == 0; }
    QString Agree(const QString& refusal, int* exitCode, std::span<const PlanFact> plan = {}) override;
    bool Agreed() const override { return agreed_; }
    // Whether the agreement ended the run (some rank refused): then no rank walked.
    bool Refused() const { return refused_; }

private:
    // Collective: the first fact of `plan` in which a process differs from
    // process 0, as the refusal; empty when all agree.
    QString Disagreement(std::span<const PlanFact> plan, int* exitCode);

    MpiPeers peers_;
    bool agreed_ = false;
    bool refused_ = false;
};
