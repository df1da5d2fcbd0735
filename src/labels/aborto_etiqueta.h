#pragma once
// Raised inside a label run to end the whole run (missing layout, failed box
// record or slaughter-lot step); its message was already shown.
namespace korva::labels {

struct AbortoEtiqueta {};

} // namespace korva::labels
