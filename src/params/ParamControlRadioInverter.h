#pragma once
// Kind 24: a radio group with a picture area that shows the picture of the chosen option; its
// writes carry the word 1.
#include "params/ParamControlRadioGroup.h"

#include <QPixmap>

#include <vector>

#include <QLabel>

namespace vx {

class CParamControlRadioInverter : public CParamControlRadioGroup {
public:
    using CParamControlRadioGroup::CParamControlRadioGroup;

    void Create(const InitParamRow& row) override {}
    QPoint Layout(bool visible, int x, int y) override;

    QLabel* Picture() const { return FPicture; }
    // The pictures by option value (210 x 178; none are given yet, so the area stays blank).
    void SetPictures(std::vector<QPixmap> pictures) { FPictures = std::move(pictures); }

protected:
    std::intptr_t WriteExtra() const override { return 1; }
    void OptionChosen() override;

private:
    void DrawPicture(int number);

    QPointer<QLabel> FPicture;
    std::vector<QPixmap> FPictures;
};

} // namespace vx
