#pragma once

#include <QRectF>
#include <QString>

namespace relevio {

class TransformTarget;

// The whole-project transforms as the Image menu and the crop tool reach them: each executes its
// command through the annotator history, or returns false and does nothing when there is no
// background picture or no history (the user is told nothing then).
class TransformService {
public:
    explicit TransformService(TransformTarget& target) : target_(target) {}

    // Degrees, clockwise for positive angles ("Pivoter à 90° à droite" is 90).
    bool rotate(double angle);
    // "horizontal" or "vertical".
    bool flip(const QString& mode);
    // Also false when the rectangle, to whole pixels, leaves nothing of the picture.
    bool crop(const QRectF& crop_rect);

private:
    bool can_transform() const;

    TransformTarget& target_;
};

} // namespace relevio
