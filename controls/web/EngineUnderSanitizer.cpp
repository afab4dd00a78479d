// The browser engine deletes some objects of its own through a type of another size (in its code, none of
// ours). Under the address sanitizer that check would end every program that shows a web page, so the
// sanitizer builds leave that one check out; every other check stays.
#ifndef __has_feature
#define __has_feature(feature) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
