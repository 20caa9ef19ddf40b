#pragma once
// Counts the paint events of the widgets it watches (installed as their event
// filter): the window benchmarks check that every step really painted.

#include <QEvent>
#include <QObject>

namespace qfa::bench {

class PaintCounter : public QObject {
public:
    long long paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace qfa::bench
