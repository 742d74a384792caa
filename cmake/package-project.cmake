# Read by CPack before each package: the source's time stands for every
# time CPack writes (SOURCE_DATE_EPOCH is what it reads), and times are
# written as UTC whatever the builder's time zone.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BYTEVIEW_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)
