/* Scroll hook library: entry-point names and the window messages its hook is handed. */
#ifndef KESTRUN_CAPMSG_H
#define KESTRUN_CAPMSG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every entry point takes three arguments and returns a value nobody uses. The linker
 * reads "@" in a symbol as a version tag, so the names are the undecorated C names. */
typedef intptr_t (*CapEntry)(intptr_t code, intptr_t wParam, intptr_t lParam);

#define CAP_HOOK_PROC "cap04"   /* the hook procedure: sees the window's messages */
#define CAP_SET_WINDOW "cap01"  /* (0, 0, window): the target window */
#define CAP_START_WATCH "cap02" /* (0, 0, 0): start watching for the next change */
#define CAP_KEY_SENT "cap05"    /* (0, 0, int32_t*): Page Down has just been sent */
#define CAP_NEXT_RECT "cap03"   /* (0, 0, int32_t[4]): next rectangle to grab */

/* A hook code below 0 means "not for the procedure", as with any message hook. */
#define CAP_HC_ACTION 0

enum { CAP_MSG_DAMAGE = 1 };

/* Handed to the hook procedure as lParam: one rectangle of the window that was
 * redrawn, in client-area pixels (right and bottom exclusive), with the client size. */
typedef struct CapMessage {
    int32_t message;
    int32_t left, top, right, bottom;
    int32_t clientWidth, clientHeight;
} CapMessage;

#ifdef __cplusplus
}
#endif

#endif
