#pragma once
// Every named statement of the label path, for the statement test that
// prepares each on the demo database. A new named statement goes here too.
#include "labels/consulta_nomeada.h"

#include <vector>

namespace korva::labels {

std::vector<const ConsultaNomeada*> consultasNomeadas();

} // namespace korva::labels
