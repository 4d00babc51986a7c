// Declarations of the DEFAULT probe variant of a generated driver (test run
// time): the number of probe contexts and the declaration line "xvl_declar;".
#ifndef TP_XVLDECLAR_H
#define TP_XVLDECLAR_H

#ifndef NB_INSTANCES
#define NB_INSTANCES 4
#endif

// Stands for the run time's own declarations at the driver's file scope.
#define xvl_declar extern int xvl_declar_marker

#endif
