#pragma once
// The user interface of the layers below the console: the libraries there
// only emit operator messages, label progress and error reports; what shows
// them on screen is installed here, once the application has a window
// system. Installing again is harmless.
namespace korva::ui {

// The standard message window for the label thread's messages, the current
// printer's text jobs through the toolkit and the warning box of the
// exception router's fallback.
void instalarApresentacao();

} // namespace korva::ui
