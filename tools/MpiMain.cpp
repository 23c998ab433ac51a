// ifs-render-mpi: ifs-render's walk on many processes, started by `mpirun`
// or a cluster's `srun` (docs/CLUSTER.md). Each rank walks its share of the
// walk's chunks with its own threads, the totals are summed onto rank 0,
// and rank 0 draws and writes exactly the file ifs-render writes for the
// same command line. A separate program, so that ifs-render itself never
// needs MPI; started without mpirun it runs as one rank.
//
// The image-based method and --animation are refused here: each image step
// needs the whole previous picture, which one machine makes best, and an
// animation is many short pictures. ifs-render draws both.
#include "tools/HugePages.h"
#include "tools/MpiRun.h"
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"
#include "tools/StopSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

void Say(const QString& message)
{
    std::fprintf(stderr, "ifs-render-mpi: %s\n", qUtf8Printable(message));
}

// What no rank may run: checked by every rank alike, before anything is read.
QString RefusedHere(const RenderOptions& options)
{
    if (options.method != RenderMethod::Walk)
        return QStringLiteral("the image-based method runs on one machine: use ifs-render, or --method walk");
    if (options.animation > 0)
        return QStringLiteral("--animation runs on one machine: use ifs-render");
    return {};
}

// The run of one rank, from the parsed command line to its exit status.
int Render(const MpiSession& mpi, const ParsedCommandLine& parsed)
{
    int code = 2;
    QString refused = parsed.options ? CheckFileNames(*parsed.options) : parsed.error;
    if (refused.isEmpty())
        refused = RefusedHere(*parsed.options);
    if (refused.isEmpty())
        refused = mpi.Problem();
    MpiShare share(parsed.options ? parsed.options->reduceSlice > 0 ? parsed.options->reduceSlice
                                                                     : kDefaultReduceSlice
                                  : kDefaultReduceSlice);
    QString error;
    if (refused.isEmpty()) {
        CatchStopSignals();
        code = 1;
        error = RunRender(*parsed.options, &code, &share);
    } else {
        error = refused;
    }
    if (!share.Agreed()) {
        // This rank refused before the walk: every rank hears of it.
        error = share.Agree(error, &code);
    } else if (!share.Refused()) {
        // After the walk rank 0 alone can fail (a write); a stop on any
        // rank stopped the walk on all, and its signal is everyone's status.
        code = mpi.ShareOutcome(error.isEmpty() ? 0 : code, error);
    }
    if (!error.isEmpty() && share.Leads())
        Say(error);
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    RestartWithHugePages(argv);
    MpiSession mpi(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(IFS_VERSION));
    const ParsedCommandLine parsed = ParseRenderOptions(QCoreApplication::arguments());
    if (!parsed.helpText.isEmpty()) {
        if (mpi.Rank() == 0)
            std::fputs(qUtf8Printable(parsed.helpText), stdout);
        return 0;
    }
    try {
        return Render(mpi, parsed);
    } catch (const std::bad_alloc&) {
        Say(QStringLiteral("rank %1: not enough memory for the walk's sums").arg(mpi.Rank()));
    } catch (const std::exception& e) {
        Say(QStringLiteral("rank %1: %2").arg(mpi.Rank()).arg(QString::fromUtf8(e.what())));
    }
    // The other ranks wait in a collective step for this one: end them all.
    MpiSession::Abort(1);
}
