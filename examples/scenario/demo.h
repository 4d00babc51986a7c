/* Interface of the system under test that demo.pts is written for. */
typedef struct {
    int id;
    unsigned char flags;
} demo_state;

int demo_init(demo_state *state);
extern demo_state demo_current;
