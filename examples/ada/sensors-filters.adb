package body Sensors.Filters is

   procedure Add (To : in out Filter; Value : Reading) is
   begin
      To.Values (To.Next) := Value;
      To.Next := To.Next mod To.Depth + 1;
      if To.Count < To.Depth then
         To.Count := To.Count + 1;
      end if;
   end Add;

   function Mean (Of_Filter : Filter) return Reading is
      Sum : Float := 0.0;
   begin
      if Of_Filter.Count = 0 then
         return 0.0;
      end if;
      for I in 1 .. Of_Filter.Count loop
         Sum := Sum + Float (Of_Filter.Values (I));
      end loop;
      return Reading (Sum / Float (Of_Filter.Count));
   end Mean;

end Sensors.Filters;
