#ifndef MODELRESET_H
#define MODELRESET_H

// Puts every static of the parameter model back to its program-start value
// (zeroed records, empty transfer state), so tests never see each other's
// model. Call setModelDefaults() afterwards for the start-up defaults.
void resetModel();

#endif // MODELRESET_H
