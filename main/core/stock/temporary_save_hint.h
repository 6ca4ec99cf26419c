#pragma once

#include <QString>

class QLabel;

namespace cl {

// The hint under the lines of every editor whose temporary save leaves stock alone:
// "提示:1、临时保存只是对操作的数据进行存盘，…只有<step>后库存中的货品数量才相应变动。", where
// `stockMovingStep` names the command that moves the stock ("结算", "保存损溢").
QLabel* newTemporarySaveHint(const QString& stockMovingStep);

} // namespace cl
