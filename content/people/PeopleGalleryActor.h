#pragma once
// Keeps a person in the "People" gallery busy: walks or runs it round a circle at the pace its stride
// asks for (so the feet do not slide), or sets one of its animator's switches on and off again every
// few seconds so a blow or a death plays over and over.
#include "engine/core/Component.h"

#include <string>

namespace content::people {

class PeopleGalleryActor : public engine::Behaviour {
public:
    float forward = 0.0f;              // written to the animator's "Forward"
    float radius = 0.0f;               // of the circle walked; 0 stays put
    std::string toggle;                // a bool (or int) parameter switched on for `onSeconds` every `period`
    int toggleValue = 1, offValue = 0; // for an int parameter
    float period = 0.0f, onSeconds = 0.0f;

    void Update() override;

private:
    float angle_ = 0.0f, clock_ = 0.0f;
};

} // namespace content::people
