#ifndef TESTS_BESCH_PAK_REGISTRY_SUPPORT_H
#define TESTS_BESCH_PAK_REGISTRY_SUPPORT_H

// Empties the registries that keep descriptors read from pak files and frees
// what they kept (texts and picture lists with them; the pictures are the
// renderer's), and the checksums, whose keys are the descriptors' names.
// References must be resolved first.
void forget_registered_descriptors();

#endif
