#pragma once

#include <QByteArray>
#include <QString>

namespace r214::data {

// Forgets a text that held a password: where this is its only holder, the characters are
// overwritten before the memory goes back, so that a dump of the process taken later does not
// find them in freed memory. A text still shared with another holder (a connection that may log
// in again with it) is only let go: that holder forgets it in its turn.
void forgetSecret(QString& text);
void forgetSecret(QByteArray& bytes);

}  // namespace r214::data
