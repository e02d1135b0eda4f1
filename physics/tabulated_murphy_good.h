// jMG with the tabulated integrand: the Murphy-Good current density of one
// grid point, for a field value whose transmission table is shared by all
// temperatures of that field.
#pragma once

#include "physics/murphy_good.h"
#include "physics/transmission_table.h"

namespace emission {

// jMG at wall temperature Tw (K) and work function Af (eV) for the field of
// the table: bit for bit evaluateJmg(field.Ew(), Tw, Af, settings, model),
// with the same failure, stages and evaluations, for the model whose
// barrier function is the table's and whose Richardson constant is
// richardsonFactor times the model's own. Safe to call from several threads
// at once.
JmgOutcome evaluateJmgTabulated(const TransmissionTable& field, double Tw, double Af,
                                const RombergSettings& settings = {}, double richardsonFactor = 1.0);

}  // namespace emission
