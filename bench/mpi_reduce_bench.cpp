// The time ifs-render-mpi takes to sum the walk's totals onto rank 0: the
// counts of a picture of each side given (4 bytes a pixel, in slices, with
// the saturating sum), as many times as asked, best and mean on rank 0.
// Not a Google Benchmark program: it must run under mpirun, e.g.
//     mpirun -np 2 build/bench/mpi_reduce_bench 4096 16384
// Figures are in docs/PERFORMANCE.md and docs/CLUSTER.md.
#include "tools/MpiRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRepeats = 3;

void Measure(MpiPeers& peers, long long side)
{
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(side * side + 1), 1u + peers.Rank());
    double best = 1e300, sum = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
        MPI_Barrier(MPI_COMM_WORLD);
        const auto start = std::chrono::steady_clock::now();
        peers.SumOntoFirst(counts);
        MPI_Barrier(MPI_COMM_WORLD); // every rank's part is sent
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, s);
        sum += s;
    }
    if (peers.Rank() == 0) {
        const double mib = static_cast<double>(counts.size()) * 4.0 / (1 << 20);
        std::printf("%lld x %lld counts, %.0f MiB a rank, %d ranks: best %.3f s, mean %.3f s (%.2f GiB/s a rank)\n",
                    side, side, mib, peers.Count(), best, sum / kRepeats, mib / 1024.0 / best);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    MpiSession mpi(argc, argv);
    {
        MpiPeers peers;
        for (int i = 1; i < argc; ++i)
            Measure(peers, std::atoll(argv[i]));
    }
    return 0;
}
