#pragma once

namespace relevio {

// What the project's lifecycle asks of the plan drawer, which lives above the project layer: the
// plan records belong to the project, but the plan's history, its scene and its ".plan" file are
// the plan tab's.
class PlanDocument {
public:
    virtual ~PlanDocument() = default;

    // A new project starts (blank or from an image): the plan history is emptied, the ".plan" file
    // forgotten, the tab marked saved and its scene rebuilt from the (empty) plan records.
    virtual void start_new_plan() = 0;
    // A project was loaded: the plan history is emptied and the scene rebuilt from its records.
    virtual void reload_plan_from_project() = 0;

protected:
    PlanDocument() = default;
    PlanDocument(const PlanDocument&) = default;
    PlanDocument& operator=(const PlanDocument&) = default;
};

} // namespace relevio
