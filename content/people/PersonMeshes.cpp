#include "content/people/PersonMeshes.h"

#include "content/people/PersonMeshBuilder.h"
#include "engine/render/Mesh.h"

namespace content::people {
namespace {

using Ring = PersonMeshBuilder::Ring;
const glm::vec4 kWhite{1.0f};
const glm::vec4 kEye{0.08f, 0.07f, 0.07f, 1.0f};
const glm::vec4 kBrow{0.35f, 0.3f, 0.28f, 1.0f};
const glm::vec4 kLip{0.72f, 0.55f, 0.52f, 1.0f};

std::shared_ptr<engine::Mesh> loft(const char* name, const std::vector<Ring>& rings) {
    PersonMeshBuilder b;
    b.loft(rings, kWhite);
    return b.build(name);
}

// The head, chin to crown over -0.25 .. 1.0 of its length: a jaw narrower than the skull, a nose, eyes,
// brows and a mouth picked out in the vertex colours (multiplied with the skin's).
std::shared_ptr<engine::Mesh> head() {
    PersonMeshBuilder b;
    b.loft({{-0.24f, 0.38f, 0.40f, 0.0f, 0.30f, 0.45f},
            {-0.05f, 0.62f, 0.72f, 0.0f, 0.15f},
            {0.30f, 0.76f, 0.92f, 0.0f, 0.06f},
            {0.62f, 0.80f, 0.98f},
            {0.88f, 0.68f, 0.84f, 0.0f, -0.04f},
            {1.0f, 0.36f, 0.48f, 0.0f, -0.05f, 0.5f}},
           kWhite);
    // The face is the front facet of the 0.30 and 0.62 rings, at about z 0.98.
    const float z = 0.985f;
    b.triangle({0.0f, 0.56f, z}, {-0.09f, 0.30f, z}, {0.09f, 0.30f, z}, {0.0f, 0.4f, 0.5f}, kWhite);
    b.triangle({0.0f, 0.56f, z}, {0.0f, 0.30f, z + 0.22f}, {-0.09f, 0.30f, z}, {0.0f, 0.4f, 0.5f}, kWhite);
    b.triangle({0.0f, 0.56f, z}, {0.09f, 0.30f, z}, {0.0f, 0.30f, z + 0.22f}, {0.0f, 0.4f, 0.5f}, kWhite);
    b.triangle({0.0f, 0.30f, z + 0.22f}, {-0.09f, 0.30f, z}, {0.09f, 0.30f, z}, {0.0f, 0.4f, 0.5f}, kWhite);
    for (float x : {-0.3f, 0.3f}) {
        b.box({x - 0.1f, 0.46f, z - 0.02f}, {x + 0.1f, 0.54f, z + 0.02f}, kEye);
        b.box({x - 0.13f, 0.61f, z - 0.02f}, {x + 0.13f, 0.65f, z + 0.025f}, kBrow);
    }
    b.box({-0.16f, 0.13f, 0.9f}, {0.16f, 0.17f, 0.945f}, kLip);
    // Ears.
    for (float x : {-0.78f, 0.78f})
        b.box({x - 0.04f, 0.28f, -0.12f}, {x + 0.04f, 0.56f, 0.12f}, kWhite);
    return b.build("person head");
}

} // namespace

const PersonMeshes& PersonMeshes::shared() {
    static const PersonMeshes meshes;
    return meshes;
}

PersonMeshes::PersonMeshes() {
    auto set = [&](PersonPart p, std::shared_ptr<engine::Mesh> m) {
        meshes_[static_cast<int>(p)] = std::move(m);
    };
    // The torso's pieces run up their bones and overlap at the joints so a bend shows no gap.
    set(PersonPart::Pelvis, loft("person pelvis", {{-1.35f, 0.62f, 0.55f, 0.0f, 0.0f, 0.5f},
                                                   {-0.9f, 0.95f, 0.72f},
                                                   {0.3f, 1.0f, 0.75f},
                                                   {1.0f, 0.9f, 0.7f}}));
    set(PersonPart::Abdomen,
        loft("person abdomen", {{-0.3f, 1.0f, 0.72f}, {0.5f, 0.95f, 0.7f}, {1.15f, 1.02f, 0.74f}}));
    // Across in shoulder widths (the shoulder joint at 1), deep and along in the chest's radius and length.
    set(PersonPart::Chest, loft("person chest", {{-0.1f, 0.80f, 0.95f},
                                                 {0.45f, 0.92f, 1.05f, 0.0f, 0.04f},
                                                 {0.80f, 1.08f, 0.92f, 0.0f, 0.0f, 0.45f},
                                                 {0.96f, 0.86f, 0.72f, 0.0f, -0.02f, 0.5f},
                                                 {1.05f, 0.32f, 0.38f, 0.0f, -0.02f, 0.4f}}));
    set(PersonPart::Neck, loft("person neck", {{-0.3f, 1.0f, 1.0f}, {1.3f, 0.9f, 0.95f}}));
    set(PersonPart::Head, head());
    // Limbs hang down their bones (along -y), a little past both joints.
    set(PersonPart::UpperArm, loft("person upper arm", {{0.2f, 0.6f, 0.62f, 0.0f, 0.0f, 0.5f},
                                                        {0.06f, 1.0f, 1.0f},
                                                        {-0.85f, 0.82f, 0.85f},
                                                        {-1.08f, 0.62f, 0.65f}}));
    set(PersonPart::LowerArm,
        loft("person lower arm",
             {{0.12f, 0.75f, 0.8f}, {-0.3f, 1.0f, 1.0f}, {-0.95f, 0.72f, 0.62f}, {-1.04f, 0.6f, 0.5f}}));
    {
        // A mitten: the palm flat across the arm's swing, the thumb forward.
        PersonMeshBuilder b;
        b.loft({{0.1f, 0.55f, 0.8f},
                {-0.35f, 0.62f, 1.05f},
                {-0.8f, 0.55f, 0.95f},
                {-1.0f, 0.35f, 0.7f, 0.0f, -0.05f, 0.5f}},
               kWhite);
        b.loft({{-0.1f, 0.3f, 0.3f}, {-0.55f, 0.25f, 0.25f}}, kWhite, glm::mat3(1.0f), {0.0f, 0.0f, 0.95f});
        set(PersonPart::Hand, b.build("person hand"));
    }
    set(PersonPart::UpperLeg, loft("person upper leg", {{0.35f, 0.8f, 0.8f, 0.0f, 0.0f, 0.5f},
                                                        {0.05f, 1.0f, 1.0f},
                                                        {-0.55f, 0.88f, 0.9f},
                                                        {-1.06f, 0.68f, 0.72f}}));
    set(PersonPart::LowerLeg, loft("person lower leg", {{0.1f, 0.8f, 0.82f},
                                                        {-0.28f, 1.0f, 1.05f, 0.0f, -0.1f},
                                                        {-0.85f, 0.62f, 0.65f},
                                                        {-1.12f, 0.6f, 0.62f}}));
    {
        // Along the foot (+z), across in its radius, up in the ankle's height: the sole flat at -1.
        PersonMeshBuilder b;
        const glm::mat3 alongZ(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
        b.loft({{-0.32f, 0.85f, 0.62f, 0.0f, -0.38f, 0.3f},
                {-0.05f, 1.0f, 0.9f, 0.0f, -0.1f, 0.3f},
                {0.45f, 1.12f, 0.5f, 0.0f, -0.5f, 0.3f},
                {0.9f, 1.05f, 0.34f, 0.0f, -0.66f, 0.4f},
                {1.06f, 0.6f, 0.22f, 0.0f, -0.78f, 0.5f}},
               kWhite, alongZ);
        set(PersonPart::Shoe, b.build("person shoe"));
    }
    // In the head's units, a little outside it.
    set(PersonPart::HairShort, loft("person short hair", {{0.55f, 0.84f, 1.03f, 0.0f, -0.06f},
                                                          {0.9f, 0.74f, 0.92f, 0.0f, -0.06f},
                                                          {1.07f, 0.4f, 0.52f, 0.0f, -0.06f, 0.5f}}));
    {
        PersonMeshBuilder b;
        b.loft({{0.6f, 0.86f, 1.04f, 0.0f, -0.04f},
                {0.92f, 0.75f, 0.93f, 0.0f, -0.05f},
                {1.08f, 0.4f, 0.52f, 0.0f, -0.05f, 0.5f}},
               kWhite);
        // Down the back to the shoulders.
        b.loft({{-0.55f, 0.82f, 0.42f, 0.0f, -0.62f},
                {0.1f, 0.88f, 0.55f, 0.0f, -0.55f},
                {0.7f, 0.86f, 0.6f, 0.0f, -0.45f}},
               kWhite);
        set(PersonPart::HairLong, b.build("person long hair"));
    }
    {
        PersonMeshBuilder b;
        b.loft({{0.6f, 0.86f, 1.05f}, {1.02f, 0.9f, 1.1f}, {1.18f, 0.85f, 1.05f, 0.0f, 0.0f, 0.45f}}, kWhite);
        // The visor, forward and a little down.
        b.box({-0.62f, 0.62f, 0.7f}, {0.62f, 0.7f, 1.55f}, {0.25f, 0.25f, 0.25f, 1.0f});
        set(PersonPart::Cap, b.build("person cap"));
    }
    {
        // Over the whole head with a slit for the eyes (the front faces between the 0.42 and 0.6 rings).
        PersonMeshBuilder b;
        b.loft({{-0.3f, 0.46f, 0.5f, 0.0f, 0.3f, 0.45f},
                {-0.05f, 0.67f, 0.78f, 0.0f, 0.15f},
                {0.42f, 0.8f, 1.0f, 0.0f, 0.04f},
                {0.6f, 0.84f, 1.04f},
                {0.9f, 0.72f, 0.9f, 0.0f, -0.04f},
                {1.06f, 0.4f, 0.52f, 0.0f, -0.05f, 0.5f}},
               kWhite, glm::mat3(1.0f), glm::vec3(0.0f), 2);
        set(PersonPart::Balaclava, b.build("person balaclava"));
    }
    {
        PersonMeshBuilder b;
        b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kWhite);
        set(PersonPart::Badge, b.build("person badge"));
    }
}

} // namespace content::people
