// The time ifs-render-mpi takes to sum the walk's totals onto rank 0: the
// counts of a picture of each side given (4 bytes a pixel, in slices, with
// the saturating sum), three times each, best and mean on rank 0; slices
// of the default size, or of N values after "slice=N".
// Not a Google Benchmark program: it must run under mpirun, e.g.
//     mpirun -np 2 build/bench/mpi_reduce_bench 4096 16384
//     mpirun -np 2 build/bench/mpi_reduce_bench slice=16777216 4096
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

void Measure(long long slice, long long side)
{
    MpiPeers peers(slice);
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
        std::printf("%lld x %lld counts, %.0f MiB a rank, %d ranks, slices of %lld: best %.3f s, mean %.3f s "
                    "(%.2f GiB/s a rank)\n",
                    side, side, mib, peers.Count(), slice, best, sum / kRepeats, mib / 1024.0 / best);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    MpiSession mpi(argc, argv);
    long long slice = kDefaultReduceSlice;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("slice=", 0) == 0)
            slice = std::atoll(arg.c_str() + 6);
        else
            Measure(slice, std::atoll(arg.c_str()));
    }
    return 0;
}
