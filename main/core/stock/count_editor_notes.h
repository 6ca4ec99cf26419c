#pragma once

class QWidget;

namespace cl {

class DocumentWindow;

// The warning and the hint both stock-count editors show under their lines.
void addCountEditorNotes(DocumentWindow& editor);

} // namespace cl
