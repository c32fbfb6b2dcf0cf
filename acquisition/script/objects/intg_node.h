#pragma once

// An integrator on a signal (velkor.add_intg): taps integrations in a row (1 gives velocity from
// acceleration, in the input's units times seconds).

#include "script/objects/signal_node.h"

#include <memory>

namespace velkor::dsp {
class Integrator;
}

namespace velkor::scr {

class intg_node : public signal_node
{
    Q_OBJECT
    Q_PROPERTY(int taps READ taps WRITE setTaps)
public:
    intg_node(processing_graph *graph, int line, signal_node *source);
    ~intg_node() override;

    int taps() const { return _taps; }
    void setTaps(int taps);

    void process() override;
    std::complex<double> response(double hz) const override;

protected:
    void prepare() override;

private:
    std::unique_ptr<dsp::Integrator> _integrator;
    int _taps = 1;
};

} // namespace velkor::scr
