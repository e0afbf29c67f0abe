#pragma once

#include <QFrame>

class QLabel;

namespace tamarel::shell {

class UpdateFeedModel;

// The strip at the top of the main layout announcing a newer version on the
// product site. Hidden until the model decides to show it.
class UpdateFeedBanner : public QFrame {
    Q_OBJECT
public:
    // Takes the model over and starts its fetch.
    explicit UpdateFeedBanner(UpdateFeedModel *model, QWidget *parent = nullptr);

    UpdateFeedModel &model() { return *m_model; }

private:
    void refresh();

    UpdateFeedModel *m_model;
    QLabel *m_text;
};

} // namespace tamarel::shell
