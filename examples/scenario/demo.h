/* Interface of the system under test that demo.pts is written for. */
typedef struct {
    int id;
    unsigned char flags;
} demo_state;

/* Starts the state with the given id and no flags; 0 when done. */
int demo_init(demo_state *state, int id);
extern demo_state demo_current;
