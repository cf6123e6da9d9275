#pragma once

#include "core/command.h"
#include "core/records/record.h"
#include "core/transforms/transform_target.h"

#include <QImage>
#include <optional>

namespace relevio {

// The common course of the whole-project transforms: keep the background and the record sequence,
// load a transformed picture with transformed copies of the records, and on undo load what was
// kept. Without a background nothing happens and undo has nothing to give back.
class ProjectTransformCommand : public Command {
public:
    void execute() override;
    void undo() override;

protected:
    struct Result {
        QImage image;
        RecordList records;
    };

    explicit ProjectTransformCommand(TransformTarget& target) : target_(target) {}

    // The transformed picture and records, or none when the transform would make no picture.
    virtual std::optional<Result> transform(const QImage& image, const RecordList& records) const = 0;
    // Whether the transform is exact and invertible (quarter turns, mirrors). Such a step keeps
    // no picture in the history and computes the one it replaced back on undo; the others (a
    // crop throws pixels away) keep the picture they replaced.
    virtual bool is_invertible() const { return false; }
    // The picture an invertible transform was applied to, from the one it made.
    virtual QImage inverse(const QImage& transformed) const { return transformed; }

private:
    TransformTarget& target_;
    // The unadjusted background, for a step that cannot compute it back: the adjustments stay
    // settings, applied again after loading.
    QImage kept_image_;
    // The very records, not copies: the transform works on copies, and commands further down the
    // history that hold these records find them in the project again after an undo.
    RecordList kept_records_;
    // The records the first run made, reused by every redo.
    std::optional<RecordList> transformed_records_;
    bool applied_ = false;
};

} // namespace relevio
