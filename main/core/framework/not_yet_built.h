#pragma once

class QPushButton;

namespace cl {

// A command whose window belongs to a part of the program not provided yet: shown disabled and
// saying so, never a command that pretends to work.
void markNotYetBuilt(QPushButton* button);

} // namespace cl
