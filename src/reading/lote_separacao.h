#pragma once
// Export lot separation and sampling: boxes for a sales order whose slaughter
// destination separates lots are grouped into lots of limited weight per
// product and day, some are pulled out as samples, and weighings that would
// overrun the order or leave another order of the destination unfinished are
// refused. Fills in the box's pre-label (weight, lot, sequence, sample marks).
struct CicloCaixa;

class LoteSeparacao {
public:
    explicit LoteSeparacao(CicloCaixa& ciclo) : c(ciclo) {}

    // Runs for the current box once its weight is final; refusals set vERRO.
    void executar();

private:
    CicloCaixa& c;
};
