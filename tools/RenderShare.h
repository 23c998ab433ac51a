// How one process of ifs-render takes part in a render that several
// processes share (ifs-render-mpi; the MPI side is tools/MpiRun.h). A plain
// run of ifs-render has none and is its own leader.
//
// Every process reads the set-up and checks the options the same way;
// the leader (process 0) alone checks the output names, makes the picture,
// writes every file and shows progress. Before anything is walked the
// processes agree: one refusal, on any process, ends every process with
// that message and status.
#pragma once

#include "model/WalkPeers.h"

#include <QString>

class RenderShare {
public:
    virtual ~RenderShare() = default;

    // The other processes of the walk.
    virtual WalkPeers& Peers() = 0;

    // Whether this process makes the picture and writes the files.
    virtual bool Leads() const = 0;

    // Collective, once a run: this process is done checking, with `refusal`
    // (empty: ready to walk) and its exit code. Returns the refusal of the
    // first process in rank order that refused, naming it when it is not
    // process 0, and sets *exitCode to that process's code; empty when every
    // process is ready.
    virtual QString Agree(const QString& refusal, int* exitCode) = 0;

    // Whether Agree was called.
    virtual bool Agreed() const = 0;
};
