--  Smoothing of sensor readings.
package Sensors.Filters is

   type Filter (Depth : Positive) is limited private;

   procedure Add (To : in out Filter; Value : Reading);

   function Mean (Of_Filter : Filter) return Reading;

private

   type Reading_Array is array (Positive range <>) of Reading;

   type Filter (Depth : Positive) is limited record
      Values : Reading_Array (1 .. Depth) := (others => 0.0);
      Next   : Positive := 1;
      Count  : Natural := 0;
   end record;

end Sensors.Filters;
