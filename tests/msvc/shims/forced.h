// What libc++'s Windows locale support calls and Wine's headers lack, as the
// Windows runtime declares it; included before everything else.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef struct localeinfo_struct *_locale_t;
__declspec(dllimport) int ___mb_cur_max_func(void);
#define MB_CUR_MAX ___mb_cur_max_func()
int _islower_l(int, _locale_t);
int _isupper_l(int, _locale_t);
float _strtof_l(const char *, char **, _locale_t);
double _strtod_l(const char *, char **, _locale_t);
#ifdef __cplusplus
}
#endif
